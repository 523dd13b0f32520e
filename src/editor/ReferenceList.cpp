/*
 * Holds the fixed table of script codes and their explanations, and shows it as a two-column list.
 * Each entry becomes one row, built once in the constructor. Double-clicking a row emits
 * codeChosen with the text of its code column.
 */
#include "ReferenceList.h"

#include <QHeaderView>

namespace brennix::editor {
namespace {

QString fromUtf8(std::string_view text) {
    // The size is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

const std::vector<ReferenceEntry>& referenceEntries() {
    // A function-local static, built on the first call and shared afterwards. The views point into
    // string literals, so they stay valid for the whole run.
    static const std::vector<ReferenceEntry> entries = {
        {"如果[]", "如果的方括号内的条件成立，执行他下面的脚本"},
        {"否则[]", "如果的条件不成立，执行否则下面的脚本,,此语句括号内空"},
        {"号码()", "调用某期的号码，括号内为距离现在几期"},
        {"百位()", "调用某期的开奖结果的百位数，如：3+1+9百位()代表的是3"},
        {"十位()", ""},
        {"个位()", ""},
        {"期号()", "调用某期期号"},
        {"胜负()", "判断上把胜负写法，如果[胜负(1)=负] 意思就是如果上把输了"},
        {"切换脚本(脚本名)", "括号内写要切换的脚本名，脚本名必须存在，否则切换失败"},
        {"并且",
         "多条件时用并且连接 如:   如果[....] 并且 如果[.....] 并且 如果[.....] "
         "所有条件同时成立才会执行下面的脚本"},
        {"或者",
         "也是多条件判断用或者连接，和并且不同的是，用或者连接的多条件，"
         "只要其中1个条件成立就执行下面的语句"},
        {"压高赔率()", ""},
        {"压低赔率()", ""},
        {"压赔率区间(0,1000)", ""},
        {"压热号()", ""},
        {"压冷号()", ""},
        {"全包()", ""},
        {"反选()", ""},
        {"压号(0)", "压号码0，默认数量1"},
        {"压单()", ""},
        {"压双()", ""},
        {"压大()", ""},
        {"压小()", ""},
        {"压中()", ""},
        {"压边()", ""},
        {"压号3余(0)", "压3余0以此类推"},
        {"压号4余(0)", ""},
        {"压号5余(0)", ""},
        {"压号7余(0)", ""},
        {"压号尾数(0)", "压0尾以此类推"},
        {"不压()", ""},
        {"去号()", ""},
        {"去单()", ""},
        {"去号3余(0)", ""},
        {"运算符", "+-*/%=<> %余数，如9%3=0，<>不等于号，分开是大于小于"},
        {"[]", "直接压号的标记"},
    };
    return entries;
}

ReferenceList::ReferenceList(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("代码"), QStringLiteral("解释")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    for (const auto& entry : referenceEntries()) {
        auto* row = new QTreeWidgetItem(this, {fromUtf8(entry.code), fromUtf8(entry.explanation)});
        // The tooltip shows the full explanation when the column is too narrow; an empty
        // explanation gives an empty tooltip.
        row->setToolTip(1, row->text(1));
    }
    // The code column always fits its longest entry, and the explanation column takes the rest.
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { Q_EMIT codeChosen(item->text(0)); });
}

}  // namespace brennix::editor
