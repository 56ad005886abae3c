#pragma once
// The overflow tool row's rules in QML, as the singleton `ToolRows`: `ToolRows.fit(tools,
// pinned, width)` (how many of the tool titles show, ToolRowFit, measured in the kit's
// 12-pt semibold face), `ToolRows.more` ("More") and `ToolRows.list(titles)` (the titles
// joined as a list: "Crop, Rotate, and Share").
#include "LarkspurUI/core/ToolRowFit.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class ToolRowRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ToolRows)
    QML_SINGLETON
    Q_PROPERTY(QString more READ more CONSTANT)
public:
    // The width of a title in the kit's 12-pt semibold face.
    static double measure(const std::string& title);

    QString more() const;
    Q_INVOKABLE int fit(const QStringList& tools, const QStringList& pinned, double width) const;
    Q_INVOKABLE QString list(const QStringList& titles) const;
};

}  // namespace larkspur::ui
