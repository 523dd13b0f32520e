#pragma once
// The categories the algorithm search predicts: big/small, odd/even, middle/edge, the
// remainders by 3, 4 and 5 and the last digit. Ranges are those of the 28 game.

#include <string>
#include <vector>

namespace brennix::analysis {

enum SearchCategory : int {
    BigSmall = 0,
    OddEven,
    MiddleEdge,
    Remainder3,
    Remainder4,
    Remainder5,
    Tail,
    SearchCategoryCount
};

// The combo captions, index 0..6.
const std::vector<std::string>& categoryCaptions();

// A category index outside 0..6 falls back to the first category.
int validCategory(long long index);

// Number of classes of a category (2 for the first three, the modulus for the rest).
int classCount(int category);

// The class of a value or a sum: big 1 / small 0, the remainder by 2 (odd 1 / even 0),
// middle 1 / edge 0, or the remainder by 3, 4, 5 or 10.
int classOf(int category, long long value);

// The text a predicted class shows: "大"/"小", "单"/"双", "中"/"边" or the remainder digit.
std::string classText(int category, int cls);

}  // namespace brennix::analysis
