#pragma once
// Plays WAV files asynchronously; a new sound cuts off the one playing. Without
// an audio output it does nothing; a missing file plays a short default sound.
#include <QObject>
#include <QString>
#include <memory>

class QSoundEffect;
class QTemporaryDir;

namespace mrv {

class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;
    // path: a full file path. defaultSound: played when the file is missing.
    void play(const QString& path);
    void setDefaultSound(const QString& path) { defaultSound_ = path; }
    bool hasOutput() const;

private:
    // A short tone kept in a temporary file, for when the default sound is missing too.
    QString builtInTone();

    QSoundEffect* effect_ = nullptr;
    QString defaultSound_;
    std::unique_ptr<QTemporaryDir> toneDir_;
    QString tonePath_;
};

}  // namespace mrv
