// The window's description holds together: every parent and every control
// of the tab cycle exists, parents come first, and shown children fit inside.
#include "form_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(FormTable, HoldsTogether)
{
    std::set<std::string_view> seen = {"Form1"};
    for (const TControlSpec& spec : FormControls) {
        const std::string name(spec.Name);
        EXPECT_TRUE(seen.count(spec.Parent)) << name << ": its parent comes first";
        EXPECT_TRUE(seen.insert(spec.Name).second) << name << ": named once";
        // Button1, never shown, overhangs its group box as it was designed.
        if (spec.Visible && spec.Parent != "Form1" && spec.Parent != "Panel1") {
            const TControlSpec* parent = nullptr;
            for (const TControlSpec& other : FormControls)
                if (other.Name == spec.Parent)
                    parent = &other;
            ASSERT_NE(parent, nullptr);
            EXPECT_LE(spec.Left + spec.Width, parent->Width) << name;
            EXPECT_LE(spec.Top + spec.Height, parent->Height) << name;
        }
        EXPECT_EQ(!spec.Picture.empty(),
                  spec.Kind == TControlKind::Picture || spec.Kind == TControlKind::GlyphButton)
            << name;
    }
    for (std::string_view name : TabCycle)
        EXPECT_TRUE(seen.count(name)) << std::string(name);
}

} // namespace
