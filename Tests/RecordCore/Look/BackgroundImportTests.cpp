// How a background image's copy is named, and that a taken name is never written over.
#include "RecordCore/Look/BackgroundImport.h"
#include "Support/TestOutput.h"

#include <QImage>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace vi {
namespace {

// Worked example: "3f2a9c1b-…" gives its first six characters in upper case, "3F2A9C", after
// "background-", followed by a dot and the source's last extension in its own case.
// "archive.tar.gz" keeps only "gz", while a name with no extension, or one like ".hidden", ends in
// a bare dot.
TEST(BackgroundImport, CopyNamesTakeSixDigitsAndTheExtensionAsItIs) {
    struct Case {
        std::filesystem::path source;
        std::string random;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"/a/photo.png", "3f2a9c1b-0000-4000-8000-000000000000", "background-3F2A9C.png"},
        {"/a/Photo.JPG", "ABCDEF12-3456", "background-ABCDEF.JPG"},
        {"/a/no extension", "0123456789", "background-012345."},
        {"/a/archive.tar.gz", "aaaaaaaa", "background-AAAAAA.gz"},
        {"/a/.hidden", "bbbbbbbb", "background-BBBBBB."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BackgroundImport::copyName(c.source, c.random), c.expected) << c.source;
    }
}

TEST(BackgroundImport, CopiesBesideTheOthersWithoutTouchingThem) {
    test::TempDir folder;
    const auto source = folder / "picture.png";
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(source.string())));
    const auto first = BackgroundImport::importImage(source, folder.path());
    const auto second = BackgroundImport::importImage(source, folder.path());
    // Each reason is printed so a failed import shows why.
    ASSERT_TRUE(first.copy && second.copy) << first.reason << second.reason;
    // Importing the same picture twice gives two files; the first copy is left in place.
    EXPECT_NE(*first.copy, *second.copy) << "each choice makes a new file";
    EXPECT_EQ(std::filesystem::file_size(*first.copy), std::filesystem::file_size(source));

    // A file named .png that holds text is refused, and a reason is given.
    std::ofstream(folder / "words.png") << "no picture here";
    const auto refused = BackgroundImport::importImage(folder / "words.png", folder.path());
    EXPECT_FALSE(refused.copy);
    EXPECT_FALSE(refused.reason.empty());
    const auto missing = BackgroundImport::importImage(folder / "gone.png", folder.path());
    EXPECT_EQ(missing.reason, "the file is missing");
    // A pipe in a picture's place is refused without waiting for a writer that never comes.
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    EXPECT_EQ(BackgroundImport::importImage(folder / "pipe.png", folder.path()).reason, "it is not a file");
    // Any other failure to open says the system's reason.
    std::filesystem::create_symlink("loop.png", folder / "loop.png");
    EXPECT_EQ(BackgroundImport::importImage(folder / "loop.png", folder.path()).reason,
              "the file cannot be read (Too many levels of symbolic links)");
    // A destination folder that does not exist gives no copy and a reason saying it cannot be
    // made.
    const auto intoNowhere = BackgroundImport::importImage(source, folder / "no such folder");
    EXPECT_FALSE(intoNowhere.copy);
    EXPECT_NE(intoNowhere.reason.find("cannot be made"), std::string::npos) << intoNowhere.reason;
}

} // namespace
} // namespace vi
