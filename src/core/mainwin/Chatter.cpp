/*
 * Chooses the picture's chatter. ChatterStep reads the hour of a local time, ChatterGroup maps it
 * to one of four phrase groups, and ChatterPhrase returns one of that group's ten phrases. The
 * phrases come from a table converted to CP932 once. The phrase number is drawn from the caller's
 * ChatterRandom, so that generator's state alone decides the sequence.
 */
#include "core/mainwin/Chatter.h"

#include <array>
#include <chrono>

#include "core/common/Sjis.h"

namespace quendaris {
namespace {

// The trailing blanks belong to the phrases; two of them have none.
constexpr const char* kPhrases[4][10] = {
    {
        "まだ起きてるの？ ",
        "まだ寝ないの？ ",
        "こんばんは！ ",
        "夜ふかしは体に悪いからね ",
        "パソコン、面白い？ ",
        "インターネットしてる？",
        "夜は静かだね ",
        "今、何時頃かな？ ",
        "体に気をつけてね ",
        "健康第一だよ ",
    },
    {
        "おはよう！ ",
        "徹夜じゃないよね？ ",
        "元気っ（＾＾）？ ",
        "今日の天気はどうかな？ ",
        "晴れたら良いね ",
        "いい一日になると良いね ",
        "朝食、キチンと食べてる？ ",
        "顔、洗った？（＾＾） ",
        "今日も元気でいこうね！ ",
        "気分は爽やか？（＾＾） ",
    },
    {
        "忙しい？ ",
        "頑張ってる？ ",
        "頑張ってね！ ",
        "なんか、忘れてることない？ ",
        "パソコン、元気？ ",
        "充実してる？ ",
        "順調ですか？ ",
        "リラックスも必要だよ ",
        "たまには目を休めると良いよ ",
        "少し、休憩したら？ ",
    },
    {
        "毎日、早めに寝てる？ ",
        "夕食、キチンと食べた？",
        "１２時過ぎてから寝るのは体に良くないんだよ ",
        "今日、いいことあった？ ",
        "夜ってパソコンに集中できるね ",
        "明日はいいことあるかな？ ",
        "晩は、なに食べたの？ ",
        "面白い番組ある？ ",
        "疲れてない？ ",
        "インターネットする？ ",
    },
};

}  // namespace

int ChatterGroup(int hour)
{
    // Hours 22, 23 and 0..4 are group 1, 5..9 group 2, 10..17 group 3 and 18..21 group 4; at()
    // throws std::out_of_range for an hour outside 0..23.
    static constexpr std::array<int, 24> kGroups = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3,
                                                    3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 1, 1};
    return kGroups.at(size_t(hour));
}

const std::string& ChatterPhrase(int group, int number)
{
    // Converted on the first call and kept, so returned references stay valid afterwards.
    static const auto table = [] {
        std::array<std::array<std::string, 10>, 4> t;
        for (size_t g = 0; g < 4; ++g)
            for (size_t n = 0; n < 10; ++n) t[g][n] = Sj(kPhrases[g][n]);
        return t;
    }();
    // Groups are 1-based and rows 0-based; at() throws for a group outside 1..4 or a number
    // outside 0..9.
    return table.at(size_t(group - 1)).at(size_t(number));
}

std::string ChatterStep(LocalTime now, ChatterRandom& random)
{
    const auto sinceMidnight = now - std::chrono::floor<std::chrono::days>(now);
    const int hour = int(std::chrono::duration_cast<std::chrono::hours>(sinceMidnight).count());
    return ChatterPhrase(ChatterGroup(hour), random.Next(10));
}

}  // namespace quendaris
