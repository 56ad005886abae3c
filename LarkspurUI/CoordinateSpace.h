#pragma once
// Named coordinate spaces: a host names one of its items, and pieces deep inside it
// measure their frames in that item's coordinates without holding the item:
//   Item { id: dock; CoordinateSpace.name: "dock" }       // the host
//   SpaceFrame { item: plate; space: "dock"; onFrameChanged: report(frame) }
// A name belongs to the item that took it last, until that item goes or gives it up.
// Main thread only.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace larkspur::ui {

// Tells when any name is taken or given up.
class CoordinateSpaces : public QObject {
    Q_OBJECT
public:
    static CoordinateSpaces& shared();
signals:
    void changed();
};

class CoordinateSpace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CoordinateSpace is only available as attached properties.")
    QML_ATTACHED(CoordinateSpace)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
public:
    explicit CoordinateSpace(QObject* attachee);
    ~CoordinateSpace() override;
    static CoordinateSpace* qmlAttachedProperties(QObject* object) { return new CoordinateSpace(object); }

    QString name() const { return name_; }
    void setName(const QString& name);

    // The item named `name`; none when no item has that name.
    static QQuickItem* find(const QString& name);

signals:
    void nameChanged();

private:
    QPointer<QQuickItem> item_;
    QString name_;
};

// The frame of `item` in the coordinate space named `space`, kept up to date whenever
// the item, the space's item or any item above either moves or changes size. `valid`
// is false while either is missing (no item, no space of that name, not in one scene).
class SpaceFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(QString space READ space WRITE setSpace NOTIFY spaceChanged)
    Q_PROPERTY(QRectF frame READ frame NOTIFY frameChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY frameChanged)
public:
    explicit SpaceFrame(QObject* parent = nullptr);

    QQuickItem* item() const { return item_; }
    void setItem(QQuickItem* item);
    QString space() const { return space_; }
    void setSpace(const QString& space);
    QRectF frame() const { return frame_; }
    bool valid() const { return valid_; }

signals:
    void itemChanged();
    void spaceChanged();
    // Once for each new frame (and when the frame becomes valid or stops being).
    void frameChanged();

private:
    // Watches the item, the space and every item above them again, then measures.
    void rewatch();
    void measure();
    void watchChain(QQuickItem* item);

    QPointer<QQuickItem> item_;
    QString space_;
    QRectF frame_;
    bool valid_ = false;
    std::vector<QMetaObject::Connection> watched_;
};

}  // namespace larkspur::ui
