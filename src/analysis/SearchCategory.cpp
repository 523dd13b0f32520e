/*
 * Sorts a draw value or sum into a class of one of seven search categories, and gives each
 * category its class count, class captions and combo captions. Every public function first passes
 * the category through validCategory, so an index outside 0..6 is treated as BigSmall everywhere.
 * The two-class categories use fixed ranges; the others take a non-negative remainder.
 */
#include "analysis/SearchCategory.h"

namespace brennix::analysis {
namespace {

// BigSmall and MiddleEdge reach the default and get 2, which is also their class count.
int modulusOf(int category) {
    switch (category) {
        case OddEven:
            return 2;
        case Remainder3:
            return 3;
        case Remainder4:
            return 4;
        case Remainder5:
            return 5;
        case Tail:
            return 10;
        default:
            return 2;
    }
}

int floorMod(long long value, int modulus) {
    // Keeps the result in 0..modulus-1 for negative values: -7 by 3 gives -1, then (-1 + 3) % 3 =
    // 2.
    return static_cast<int>(((value % modulus) + modulus) % modulus);
}

}  // namespace

const std::vector<std::string>& categoryCaptions() {
    static const std::vector<std::string> captions = {"大小", "单双", "中边", "3余",
                                                      "4余",  "5余",  "尾数"};
    return captions;
}

int validCategory(long long index) {
    return index >= 0 && index < SearchCategoryCount ? static_cast<int>(index) : BigSmall;
}

int classCount(int category) { return modulusOf(validCategory(category)); }

int classOf(int category, long long value) {
    switch (validCategory(category)) {
        case BigSmall:
            return value >= 14 ? 1 : 0;
        case MiddleEdge:
            return value >= 10 && value <= 17 ? 1 : 0;
        default:
            // This is reached only with a valid category, so the raw index gives the same modulus.
            // For example, Tail with 27 gives 7.
            return floorMod(value, modulusOf(category));
    }
}

std::string classText(int category, int cls) {
    switch (validCategory(category)) {
        case BigSmall:
            return cls == 1 ? "大" : "小";
        case OddEven:
            return cls == 1 ? "单" : "双";
        case MiddleEdge:
            return cls == 1 ? "中" : "边";
        default:
            // Remainder categories show the class number itself, e.g. "3".
            return std::to_string(cls);
    }
}

}  // namespace brennix::analysis
