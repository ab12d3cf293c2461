/*
 * Checks FontRegistry and interfaceFontPlaces. FontRegistry registers two interface font families
 * found in a list of places, and interfaceFontPlaces builds that list from the resources folder
 * and the environment. Each test copies one installed face per family into temporary places, so a
 * lookup sees only what the test put there. ScopedVariable sets environment variables for one
 * scope and restores them afterwards.
 */
#include "Platform/Raster/FontRegistry.h"
#include "Platform/Raster/Fonts.h"

#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vi::raster {
namespace {

namespace fs = std::filesystem;

// The faces setup installed, copied into the test's own places so each lookup is seen alone.
// One face per family is enough for the family to count.
void placeFamily(InterfaceFamily family, const fs::path& place) {
    // Faces come from the resources folder that setup filled; the first .ttf found is copied, and
    // then the function returns.
    const fs::path installed = Fonts::resourcesDirectory() / "Fonts" / familyFolder(family);
    for (const auto& entry : fs::directory_iterator(installed)) {
        if (entry.path().extension() == ".ttf") {
            fs::create_directories(place / familyFolder(family));
            fs::copy_file(entry.path(), place / familyFolder(family) / entry.path().filename());
            return;
        }
    }
    // FAIL ends only this helper, so the calling test goes on and its registration checks then
    // fail as well.
    FAIL() << "no installed face in " << installed << ": run scripts/setup";
}

TEST(FontRegistryTests, EachPlaceIsFoundInItsTurn) {
    for (std::size_t holder = 0; holder < 3; ++holder) {
        test::TempDir root;
        // Three places, with both families put into just one of them in each round.
        const std::vector<fs::path> places = {root / "resources/Fonts", root / "resources", root / "development"};
        placeFamily(InterfaceFamily::Words, places[holder]);
        placeFamily(InterfaceFamily::Digits, places[holder]);
        FontRegistry registry(places);
        EXPECT_FALSE(registry.ready()) << "nothing is registered before the first call";
        EXPECT_TRUE(registry.registerFonts()) << "fonts only in place " << holder;
        EXPECT_TRUE(registry.ready());
    }
}

TEST(FontRegistryTests, AMissingFamilyLeavesItNotReadyAndALaterCallRetries) {
    test::TempDir root;
    const std::vector<fs::path> places = {root / "Fonts", root.path()};
    placeFamily(InterfaceFamily::Words, places[0]);
    FontRegistry registry(places);
    EXPECT_FALSE(registry.registerFonts());
    EXPECT_FALSE(registry.ready()) << "one family of two is not ready";
    EXPECT_TRUE(registry.registered(InterfaceFamily::Words));
    EXPECT_FALSE(registry.registered(InterfaceFamily::Digits));

    // Digits appears in the second place only after the first call has failed.
    placeFamily(InterfaceFamily::Digits, places[1]);
    EXPECT_TRUE(registry.registerFonts()) << "the retry finds the family that came later";
    EXPECT_TRUE(registry.ready());
    const std::size_t added = facesAddedInProcess();
    FontRegistry second(places);
    EXPECT_TRUE(second.registerFonts());
    // The count is kept across registries, so a second registry over the same places must not
    // raise it.
    EXPECT_EQ(facesAddedInProcess(), added) << "a face already added is not handed to Qt again";
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedVariable {
public:
    // Keeps the old value, if there is one, before setting the variable, or unsetting it when
    // value is null.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    // Restores the old value, or unsets the variable if it had none.
    ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Kept as a pointer, so the name must outlive the object; here it is always a string literal.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(FontRegistryTests, PlacesAreTheResourcesThenTheSetupFolder) {
    {
        const ScopedVariable fonts("VI_FONTS_DIR", "/opt/fonts");
        // The order is the resources' Fonts folder, the resources folder, VI_FONTS_DIR, then a
        // fixed folder under /usr/local/share.
        EXPECT_EQ(interfaceFontPlaces("/app/Resources"),
                  (std::vector<fs::path>{"/app/Resources/Fonts", "/app/Resources", "/opt/fonts",
                                         "/usr/local/share/vavod-idiriz-fonts"}));
    }
    // With VI_FONTS_DIR unset, the third place comes from XDG_DATA_HOME instead.
    const ScopedVariable fonts("VI_FONTS_DIR", nullptr);
    const ScopedVariable data("XDG_DATA_HOME", "/data");
    const auto places = interfaceFontPlaces("/r");
    ASSERT_EQ(places.size(), 4U);
    EXPECT_EQ(places[2], fs::path("/data/vavod-idiriz-fonts"));
}

} // namespace
} // namespace vi::raster
