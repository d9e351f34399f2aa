/*
 * Checks that a font that cannot be loaded comes back as null and is named both in the debug log
 * and on the error stream.
 */
#include "ui/Fonts.hpp"

#include "core/Debug.hpp"
#include "support/CerrCapture.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Fonts, AMissingOrCorruptFontIsReportedInTheLog)
{
    TempRuntimeFolder folder;
    // Only the bold file is written, with text that is no font; the regular one stays missing, so
    // both failures occur.
    folder.writeFile("assets/Fonts/DejaVuSans-Bold.ttf", "not a font");
    const std::string previous = ui::Fonts::getFolder();
    std::vector<std::string> lines;
    Debug::capture = &lines;
    CerrCapture errors;

    ui::Fonts::setFolder(folder.path("assets/Fonts").string());
    EXPECT_EQ(ui::Fonts::regular(), nullptr);
    EXPECT_EQ(ui::Fonts::bold(), nullptr);

    // Both globals are put back before the first ASSERT, which would leave the test early and keep
    // capture pointing at a dead vector.
    Debug::capture = nullptr;
    ui::Fonts::setFolder(previous);
    ASSERT_EQ(lines.size(), 2u);
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        SCOPED_TRACE(name);
        const std::string file = folder.path("assets/Fonts").string() + "/" + name;
        const bool logged = lines[0].find("[ERROR][Fonts]cannot load the font \"" + file + "\"") != std::string::npos
            || lines[1].find("[ERROR][Fonts]cannot load the font \"" + file + "\"") != std::string::npos;
        EXPECT_TRUE(logged);
        EXPECT_NE(errors.text().find(file), std::string::npos);
    }
}
