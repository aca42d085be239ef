/*
 * Checks the chatter phrases. ChatterGroup maps an hour to one of four groups, and
 * ChatterPhrase(group, n) gives one of ten phrases per group. ChatterStep draws a number from a
 * ChatterRandom and returns the phrase of the group for that local time. A newly made
 * ChatterRandom starts from the same state every time, so the order of phrases is fixed.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/common/Sjis.h"
#include "core/mainwin/Chatter.h"

using namespace quendaris;
using namespace std::chrono;

// The cases sit on both sides of each boundary. Group 1 runs from 22:00 to 4:59, group 2 from 5:00
// to 9:59, group 3 from 10:00 to 17:59 and group 4 from 18:00 to 21:59. The minute 59 shows that
// the minutes do not move these times into the next group.
TEST(Chatter, HoursFallIntoTheirGroupsAtTheEdges)
{
    const struct {
        int hour, minute, group;
    } cases[] = {
        {0, 0, 1}, {4, 59, 1}, {5, 0, 2}, {9, 59, 2}, {10, 0, 3}, {17, 59, 3},
        {18, 0, 4}, {21, 59, 4}, {22, 0, 1}, {23, 59, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChatterGroup(c.hour), c.group) << c.hour;
        // The step picks from that group whatever number it draws.
        ChatterRandom random;
        const std::string phrase = ChatterStep(MakeLocalTime(2024y / 5 / 8, c.hour, c.minute), random);
        bool inGroup = false;
        // The draw is not known here, so all ten phrases of the group are tried. The forty phrases
        // are all different (checked below), so a phrase from another group cannot match.
        for (int n = 0; n < 10; ++n) inGroup = inGroup || ChatterPhrase(c.group, n) == phrase;
        EXPECT_TRUE(inGroup) << c.hour << ":" << c.minute << " " << ToUtf8(phrase);
    }
}

TEST(Chatter, PhrasesKeepTheirTrailingBlanks)
{
    EXPECT_EQ(ToUtf8(ChatterPhrase(1, 0)), "まだ起きてるの？ ");
    EXPECT_EQ(ToUtf8(ChatterPhrase(2, 7)), "顔、洗った？（＾＾） ");
    EXPECT_EQ(ToUtf8(ChatterPhrase(4, 2)), "１２時過ぎてから寝るのは体に良くないんだよ ");
    EXPECT_EQ(ToUtf8(ChatterPhrase(3, 9)), "少し、休憩したら？ ");
    std::set<std::string> all;
    int withoutBlank = 0;
    for (int g = 1; g <= 4; ++g)
        for (int n = 0; n < 10; ++n) {
            const std::string& p = ChatterPhrase(g, n);
            all.insert(p);
            // Only two phrases end without a blank: group 1 number 5 and group 4 number 1. The
            // count after the loop makes sure there are no others.
            if (p.back() != ' ') {
                ++withoutBlank;
                EXPECT_TRUE((g == 1 && n == 5) || (g == 4 && n == 1)) << g << "/" << n;
            }
            EXPECT_EQ(ToUtf8(p).find("?"), std::string::npos) << g << "/" << n;  // no character lost to CP932
        }
    EXPECT_EQ(ToUtf8(ChatterPhrase(1, 5)), "インターネットしてる？");
    EXPECT_EQ(ToUtf8(ChatterPhrase(4, 1)), "夕食、キチンと食べた？");
    EXPECT_EQ(withoutBlank, 2);
    EXPECT_EQ(all.size(), 40u);
}

TEST(Chatter, TheSameSequenceAtEveryStartAndEveryPhraseComesUp)
{
    ChatterRandom random;
    std::vector<int> first;
    for (int i = 0; i < 10; ++i) first.push_back(random.Next(10));
    // A fresh ChatterRandom yields these ten draws of Next(10) first, so each start of the program
    // chatters in the same order.
    EXPECT_EQ(first, (std::vector<int>{0, 0, 8, 2, 2, 6, 3, 1, 3, 4}));

    ChatterRandom a, b;
    std::set<std::string> seen;
    const LocalTime noon = MakeLocalTime(2024y / 5 / 8, 12);
    // Noon falls in group 3. Two generators made alike give the same phrase at each of the 200
    // steps, and together the steps reach all ten phrases of that group.
    for (int i = 0; i < 200; ++i) {
        const std::string phrase = ChatterStep(noon, a);
        EXPECT_EQ(phrase, ChatterStep(noon, b));
        seen.insert(phrase);
    }
    EXPECT_EQ(seen.size(), 10u);
}
