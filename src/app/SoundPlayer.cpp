/*
 * Plays sounds through a single QSoundEffect that is replaced on each call, falling back from the
 * requested file to the default sound and then to a generated tone written once into a temporary
 * directory that lives as long as the player.
 */
#include "app/SoundPlayer.h"

#include <QFile>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace mrv {
namespace {

void putLe16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void putLe32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// 0.15 s of an 880 Hz sine, 22050 Hz mono 16-bit, faded in and out.
QByteArray toneWave() {
    constexpr int rate = 22050;
    // 3307 samples (22050 × 15 / 100 rounded down), with 220-sample fades at each end and a peak
    // gain of 0.4.
    constexpr int samples = rate * 15 / 100;
    constexpr int fade = rate / 100;
    QByteArray pcm;
    pcm.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        double gain = 0.4;
        if (i < fade) gain *= double(i) / fade;
        if (samples - i < fade) gain *= double(samples - i) / fade;
        const double v = gain * std::sin(2.0 * std::numbers::pi * 880.0 * i / rate);
        putLe16(pcm, static_cast<quint16>(static_cast<qint16>(std::lround(v * 32767.0))));
    }
    // A 44-byte canonical WAV header: the RIFF size is 36 plus the data, here 36 + 6614; the byte
    // rate 44100 and block align 2 follow from mono 16-bit.
    QByteArray wav("RIFF");
    putLe32(wav, static_cast<quint32>(36 + pcm.size()));
    wav += "WAVEfmt ";
    putLe32(wav, 16);
    putLe16(wav, 1);  // PCM
    putLe16(wav, 1);  // mono
    putLe32(wav, rate);
    putLe32(wav, rate * 2);
    putLe16(wav, 2);
    putLe16(wav, 16);
    wav += "data";
    putLe32(wav, static_cast<quint32>(pcm.size()));
    return wav + pcm;
}

bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

}  // namespace

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}
SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::hasOutput() const { return !QMediaDevices::audioOutputs().isEmpty(); }

QString SoundPlayer::builtInTone() {
    // The tone is written once and its path reused; a failed attempt leaves the path empty, so the
    // next call tries again.
    if (!tonePath_.isEmpty()) return tonePath_;
    // The directory, and the file in it, stays until the player is destroyed or a retry replaces
    // it.
    toneDir_ = std::make_unique<QTemporaryDir>();
    if (!toneDir_->isValid()) return {};
    QFile f(toneDir_->filePath(QStringLiteral("tone.wav")));
    if (!f.open(QIODevice::WriteOnly) || f.write(toneWave()) < 0) return {};
    tonePath_ = f.fileName();
    return tonePath_;
}

void SoundPlayer::play(const QString& path) {
    // Without a sound server a sound effect never finishes; there is nothing to hear anyway.
    if (!hasOutput()) return;
    QString file = path;
    if (!isFile(file)) file = defaultSound_;
    if (!isFile(file)) file = builtInTone();
    if (file.isEmpty()) return;

    if (effect_) {
        effect_->stop();
        effect_->deleteLater();
    }
    // A fresh effect per sound: it starts as soon as its file is loaded.
    effect_ = new QSoundEffect(this);
    effect_->setSource(QUrl::fromLocalFile(file));
    effect_->play();
}

}  // namespace mrv
