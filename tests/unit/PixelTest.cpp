// Screen snapshot, pixel tests and screenshots.
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "commands/Bitmap.h"
#include "commands/Screen.h"
#include "core/ScriptError.h"

namespace mrv::test {
namespace {

// Screen reads from the fake platform. shoot replaces the fake screen and then captures it, so
// later queries see that frozen image.
class PixelTest : public ::testing::Test {
protected:
    FakePlatform platform;
    Screen screen{platform};

    void shoot(Image img) {
        platform.setScreen(std::move(img));
        screen.DoGetScreen();
    }
};

// Texts are six upper-case hex digits in red, green, blue order. Any point outside the snapshot
// reads FFFFFF, such as x = -1, x = width 4 or y = height 3, and so does every point before the
// first capture.
TEST_F(PixelTest, ColourTextIsRedGreenBlueAndWhiteOutsideTheSnapshot) {
    EXPECT_EQ(screen.PixelColorText(10, 10), "FFFFFF");  // before any capture
    EXPECT_TRUE(screen.DoIfPixel(10, 10, "#FFFFFF"));
    Image img = SolidImage(4, 3, 0x000000);
    img.at(0, 0) = 0xFF0000;  // red in BGRX memory: 00 00 FF xx
    img.at(1, 0) = 0x0000FF;
    img.at(2, 1) = 0xFFA1B2C3;  // the fourth byte is never read
    shoot(img);
    EXPECT_EQ(screen.PixelColorText(0, 0), "FF0000");
    EXPECT_EQ(screen.PixelColorText(1, 0), "0000FF");
    EXPECT_EQ(screen.PixelColorText(2, 1), "A1B2C3");
    EXPECT_EQ(screen.PixelColorText(-1, 0), "FFFFFF");
    EXPECT_EQ(screen.PixelColorText(4, 0), "FFFFFF");
    EXPECT_EQ(screen.PixelColorText(0, 3), "FFFFFF");
}

// A colour matches only as exactly six upper-case hex digits with at most one leading '#'. Lower
// case, wrong lengths, two '#', trailing spaces, empty strings and non-hex characters are all
// refused, and the single-pixel and region tests follow the same rule.
TEST_F(PixelTest, PixelAndRegionTestsAgreeOnEveryKindOfColourArgument) {
    Image img = SolidImage(8, 8, 0x000000);
    img.at(5, 5) = 0x00FF00;
    img.at(6, 6) = 0xA1B2C3;
    shoot(img);
    struct Case {
        const char* colour;
        bool match;
    };
    const Case cases[] = {
        {"#00FF00", true}, {"00FF00", true},  {"#00ff00", false}, {"00ff00", false}, {"##00FF00", false},
        {"#0FF00", false}, {"#00FF000", false}, {"", false},      {"#", false},      {"00FF00 ", false},
        {"#A1B2C3", true}, {"A1B2C3", true},   {"#a1B2C3", false}, {"#G1B2C3", false}, {"+0FF00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        bool anyPixel = screen.DoIfPixel(5, 5, c.colour) || screen.DoIfPixel(6, 6, c.colour);
        EXPECT_EQ(anyPixel, c.match);
        // The -9 start values only fill the output slots; this test never checks them.
        int32_t fx = -9, fy = -9;
        EXPECT_EQ(screen.DoIfPixelIn(5, 5, 6, 6, c.colour, fx, fy), c.match);
        // The fast search gives the same answer as comparing texts pixel by pixel.
        bool textMatch = false;
        // Brute force: every pixel's "#"-prefixed text is compared with the argument as given and
        // with "#" added, which gives the expected answer for the whole region.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                std::string t = "#" + screen.PixelColorText(x, y);
                textMatch = textMatch || t == c.colour || t == "#" + std::string(c.colour);
            }
        EXPECT_EQ(screen.DoIfPixelIn(0, 0, 7, 7, c.colour, fx, fy), textMatch);
    }
}

// Rows are searched top to bottom and left to right within a row, so (40,7) is found before (3,8)
// even though 3 < 40. Starting at y = 8 finds (3,8), and the bounds are inclusive.
TEST_F(PixelTest, RegionSearchFindsTheFirstPixelRowByRow) {
    Image img = SolidImage(300, 200, 0x101010);
    img.at(40, 7) = 0xFFFFFF;
    img.at(3, 8) = 0xFFFFFF;
    img.at(299, 199) = 0x00FF00;
    shoot(img);
    int32_t x = 0, y = 0;
    EXPECT_TRUE(screen.DoIfPixelIn(0, 0, 100, 100, "#FFFFFF", x, y));
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 7);
    EXPECT_TRUE(screen.DoIfPixelIn(0, 8, 100, 100, "FFFFFF", x, y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 8);
    // Backwards rectangles are false and leave the found point alone.
    EXPECT_FALSE(screen.DoIfPixelIn(100, 0, 0, 100, "#101010", x, y));
    EXPECT_FALSE(screen.DoIfPixelIn(0, 100, 100, 0, "#101010", x, y));
    // x still holds 3 from the last successful search.
    EXPECT_EQ(x, 3);
    // A one-pixel region tests exactly that pixel.
    EXPECT_TRUE(screen.DoIfPixelIn(40, 7, 40, 7, "#FFFFFF", x, y));
    EXPECT_FALSE(screen.DoIfPixelIn(41, 7, 41, 7, "#FFFFFF", x, y));
    // Regions that leave the snapshot are clipped to it.
    EXPECT_TRUE(screen.DoIfPixelIn(-50, -50, 5000, 5000, "#00FF00", x, y));
    EXPECT_EQ(x, 299);
    EXPECT_EQ(y, 199);
    // Starting at x = 300, the width, leaves nothing after clipping, so the search is false.
    EXPECT_FALSE(screen.DoIfPixelIn(300, 0, 400, 10, "#101010", x, y));
    // A Screen that never captured finds nothing in a region, not even white, although DoIfPixel
    // reads white outside the snapshot.
    Screen empty{platform};
    EXPECT_FALSE(empty.DoIfPixelIn(0, 0, 10, 10, "#FFFFFF", x, y));
}

// Changing the live screen after a capture does not affect tests on the snapshot.
TEST_F(PixelTest, TestsReadTheFrozenSnapshotNotTheLiveScreen) {
    shoot(SolidImage(10, 10, 0x000000));
    platform.setScreen(SolidImage(10, 10, 0xFFFFFF));
    EXPECT_TRUE(screen.DoIfPixel(1, 1, "000000"));
}

class ScreenshotTest : public EngineTest {};

// SCREENSHOT uses the lowest free number: shot1, then shot2. Once shot1 is deleted, the next shot
// reuses 1 and no shot3 is made.
TEST_F(ScreenshotTest, ShotsAreNumberedFillingGapsAndOpenAsBitmaps) {
    Image img = SolidImage(3, 2, 0x000000);
    img.at(0, 0) = 0x112233;
    img.at(2, 1) = 0xFF0000;
    platform.setScreen(img);
    load({"SCREENSHOT"});
    engine->ExecuteLine(0);
    engine->ExecuteLine(0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("screens/shot1.bmp")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("screens/shot2.bmp")));
    std::filesystem::remove(dir.file("screens/shot1.bmp"));
    engine->ExecuteLine(0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("screens/shot1.bmp")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("screens/shot3.bmp")));
    EXPECT_EQ(engine->screen().ScreenSnapshot.width, 0);  // the snapshot is not touched

    // The file is checked at standard BMP offsets: width at 18, height at 22, bits per pixel at 28
    // and pixel data at 54.
    std::ifstream in(dir.file("screens/shot1.bmp"), std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(b.size(), 54u + 2 * 12);  // two rows of 9 bytes padded to 12
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(b[18], 3);   // width
    EXPECT_EQ(b[22], 2);   // height, rows bottom-up
    EXPECT_EQ(b[28], 24);  // bits per pixel
    // Bottom row first: pixel (2,1) is red, stored blue, green, red.
    EXPECT_EQ(b[54 + 6], 0x00);
    // Pixel (2,1) starts at byte 2 * 3 = 6 of the bottom row, with blue at +6 and red at +8.
    EXPECT_EQ(b[54 + 8], 0xFF);
    // Top row: pixel (0,0) is 112233.
    EXPECT_EQ(b[54 + 12], 0x33);
    EXPECT_EQ(b[54 + 13], 0x22);
    EXPECT_EQ(b[54 + 14], 0x11);
}

// A plain file named screens blocks the folder from being made, so the step throws ScriptError
// carrying the system's reason.
TEST_F(ScreenshotTest, AScreensFolderThatCannotBeMadeEndsTheStep) {
    std::ofstream(dir.file("screens")) << "a file where the folder should be";
    load({"SCREENSHOT"});
    try {
        engine->ExecuteLine(0);
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
        // the reason, not "Success"
        const std::string what = e.what();
        EXPECT_NE(what.find("screens: File exists"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace mrv::test

namespace mrv::test {
namespace {

// The dry run's --screen BMP: what WriteBmp writes reads back, top-down and
// 32-bit files too, and anything else is refused.
TEST(BmpReader, ReadsWhatItWritesAndRefusesOtherFiles) {
    // In the round trip only the low 24 bits are compared, since the fourth byte of what is read
    // back is not checked.
    TempDir dir;
    Image img = SolidImage(3, 2, 0x102030);
    img.pixels[1] = 0xFF0000;  // (1,0)
    img.pixels[5] = 0x0000FF;  // (2,1)
    const std::string path = dir.file("a.bmp").string();
    ASSERT_TRUE(WriteBmp(path, img));
    Image back;
    ASSERT_TRUE(ReadBmp(path, back));
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    for (size_t i = 0; i < img.pixels.size(); ++i) EXPECT_EQ(back.pixels[i] & 0xFFFFFF, img.pixels[i]) << i;

    // 32 bits, rows top-down (negative height): 2 x 2
    std::string bytes = ReadWholeFile(path).substr(0, 54);
    // Writes v little-endian, lowest byte first.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    put32(18, 2);
    // A height of -2 means the rows are stored top-down, so the first pixel in the file becomes
    // pixels[0].
    put32(22, static_cast<uint32_t>(-2));
    bytes[28] = 32;
    const uint32_t rows[4] = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC};
    // Each pixel is written as four little-endian bytes, so 0x00112233 reads back as 0x112233 at
    // pixels[0] and 0xAABBCC is the last, at pixels[3].
    for (uint32_t p : rows)
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(p >> (8 * i));
    std::ofstream(dir.file("b.bmp"), std::ios::binary) << bytes;
    ASSERT_TRUE(ReadBmp(dir.file("b.bmp").string(), back));
    ASSERT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels[0] & 0xFFFFFF, 0x112233u);
    EXPECT_EQ(back.pixels[3] & 0xFFFFFF, 0xAABBCCu);

    // 60 bytes is the header plus only 6 of the 16 data bytes. Together with a text file and a
    // missing file, this gives three inputs that must all be refused.
    std::ofstream(dir.file("short.bmp"), std::ios::binary) << bytes.substr(0, 60);
    std::ofstream(dir.file("text.bmp"), std::ios::binary) << "LCLICK(1,2)";
    for (const char* bad : {"short.bmp", "text.bmp", "missing.bmp"})
        EXPECT_FALSE(ReadBmp(dir.file(bad).string(), back)) << bad;
}

// Writing through at() on a lent image leaves store[1] at 2 while the image holds the new value,
// and the const accessor still reads 6 at (2,1).
TEST(ImageTest, WritingABorrowedImageCopiesItAndLeavesTheLenderAlone) {
    auto store = std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{1, 2, 3, 4, 5, 6});
    Image img;
    img.lend(3, 2, store->data(), store);
    EXPECT_EQ(img.at(2, 1), 6u);  // a read through the writable accessor
    img.at(1, 0) = 0xABCDEF;
    EXPECT_EQ((*store)[1], 2u);
    EXPECT_EQ(img.bits()[1], 0xABCDEFu);
    EXPECT_EQ(std::as_const(img).at(2, 1), 6u);
}

}  // namespace
}  // namespace mrv::test
