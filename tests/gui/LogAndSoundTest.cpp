// The log window's make-up, and the sound player on a machine without audio.
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#include "app/LogWindow.h"
#include "app/SoundPlayer.h"

namespace mrv {
namespace {

TEST(LogWindow, AHiddenSizeableToolWindowWithOneTextArea) {
    QWidget owner;
    frmLog log(&owner);
    EXPECT_FALSE(log.isVisible());
    EXPECT_TRUE(log.isWindow());
    EXPECT_EQ(log.windowTitle(), QStringLiteral("Morvane - Log"));
    EXPECT_EQ(log.size(), QSize(335, 244));
    const Qt::WindowFlags f = log.windowFlags();
    // Masking with Qt::WindowType_Mask compares only the window type, so hint bits such as the
    // close button cannot spoil the match against Qt::Tool.
    EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Differing minimum and maximum sizes mean the user can resize the window.
    EXPECT_NE(log.minimumSize(), log.maximumSize());

    QPlainTextEdit* out = log.txtOut();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->objectName(), QStringLiteral("txtOut"));
    EXPECT_FALSE(out->isReadOnly());
    EXPECT_EQ(out->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(out->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(QFontInfo(out->font()).fixedPitch());
    EXPECT_EQ(out->font().pixelSize(), 11);
    // The text area's background must match the window's own background colour.
    EXPECT_EQ(out->palette().color(QPalette::Base), log.palette().color(QPalette::Window));

    log.show();
    log.resize(500, 300);
    // A one-millisecond wait lets the resize be processed before the geometry is compared, so the
    // text area must fill the whole window.
    QTest::qWait(1);
    EXPECT_EQ(out->geometry(), log.rect());

    log.appendLine(QStringLiteral("12:00:00 a"));
    log.appendLine(QStringLiteral("12:00:01 б"));
    // Lines join with a newline and no trailing one; the Cyrillic letter checks non-ASCII text
    // survives.
    EXPECT_EQ(out->toPlainText(), QStringLiteral("12:00:00 a\n12:00:01 б"));
    log.clearLines();
    log.appendLine(QStringLiteral("x"));
    EXPECT_EQ(out->toPlainText(), QStringLiteral("x"));
}

TEST(SoundPlayer, WithoutAnAudioOutputNothingHappens) {
    SoundPlayer player;
    // Only the no-audio path is covered here, so a machine with output skips rather than fails.
    if (player.hasOutput()) GTEST_SKIP() << "this machine has an audio output";
    QTemporaryDir dir;
    player.setDefaultSound(dir.filePath(QStringLiteral("missing-default.wav")));
    player.play(dir.filePath(QStringLiteral("missing.wav")));
    player.play(QString());
    player.play(QStringLiteral(MORVANE_SOUND_DIR "/beep.wav"));
    // The wait lets any queued work run; no QSoundEffect child may appear afterwards.
    QTest::qWait(10);
    EXPECT_TRUE(player.findChildren<QSoundEffect*>().isEmpty());
}

}  // namespace
}  // namespace mrv
