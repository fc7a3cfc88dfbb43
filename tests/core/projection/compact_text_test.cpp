/*
 * Checks that a CompactText keeps the characters it was built from through copying, moving and
 * assignment, and that equality goes by content and length.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/projection/compact_text.h"

namespace {

// Texts on both sides of the in-place limit, since copying, moving and
// assigning each take a different path for a text held in place and one on
// the heap.
const std::vector<std::string> texts = {
    "", "run-1", std::string(15, 'a'), std::string(31, 'b'), std::string(32, 'c'), std::string(200, 'd'),
};

TEST(CompactText, KeepsEveryTextThroughCopiesMovesAndAssignments) {
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        const CompactText original(text);
        EXPECT_EQ(original.view(), text);
        EXPECT_EQ(original.size(), text.size());

        CompactText copy(original);
        EXPECT_EQ(copy, text);
        CompactText moved(std::move(copy));
        EXPECT_EQ(moved, text);
        EXPECT_TRUE(copy.empty()) << "a moved-from text is left empty";

        // Every old text is overwritten with every new one, 6 x 6 = 36 pairs, so an assignment has
        // to get from in place to heap and back without keeping any of the old characters.
        for (const std::string& before : texts) {
            CompactText assigned(before);
            assigned = original;
            EXPECT_EQ(assigned, text);
            CompactText move_assigned(before);
            move_assigned = CompactText(text);
            EXPECT_EQ(move_assigned, text);
        }
        CompactText self(text);
        CompactText& alias = self;
        // Source and target are one object here, so an assignment that dropped its old text before
        // reading the source would lose it.
        self = std::as_const(alias);
        EXPECT_EQ(self, text);
        self = std::move(alias);
        EXPECT_EQ(self, text);
    }
}

TEST(CompactText, ComparesByContentWhereverItIsHeld) {
    const CompactText long_text(std::string(40, 'x'));
    EXPECT_EQ(long_text, CompactText(std::string(40, 'x')));
    EXPECT_FALSE(long_text == CompactText(std::string(39, 'x')));
    // run-1 is a prefix of run-10, so matching the first five characters is not enough.
    EXPECT_FALSE(CompactText("run-1") == CompactText("run-10"));
    EXPECT_EQ("terminal-result-" + CompactText(std::string(20, 'r')), "terminal-result-" + std::string(20, 'r'));
    EXPECT_EQ(CompactText("run-").str() + "x", "run-x");
}

}  // namespace
