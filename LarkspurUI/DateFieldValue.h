#pragma once
// The glass date field's state as the QML type `DateFieldValue`, over the core's
// DateEntry: the segments of `date` in the user's locale's short date order (with hour and
// minute when `time`), the selected one, and the keys and digits that edit them. `date`
// and `earliest` are local date-times; an invalid `earliest` sets no bound. Setting `date`
// to the date already shown changes nothing, so an entry in progress is kept; any other
// date replaces it. Every change the user makes writes `date`, then signals edited().
// A field without a date shows the earliest date (today when there is none) once edited.
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace larkspur::ui {

class DateEntry;
struct DateFields;

class DateFieldValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY changed)
    Q_PROPERTY(QDateTime earliest READ earliest WRITE setEarliest NOTIFY changed)
    Q_PROPERTY(bool time READ time WRITE setTime NOTIFY changed)
    // What each segment shows, and the separator after each but the last.
    Q_PROPERTY(QStringList segments READ segments NOTIFY changed)
    Q_PROPERTY(QStringList separators READ separators NOTIFY changed)
    Q_PROPERTY(int selected READ selected NOTIFY changed)
    // The segments joined by their separators: what assistive technologies read.
    Q_PROPERTY(QString text READ text NOTIFY changed)
public:
    explicit DateFieldValue(QObject* parent = nullptr);
    ~DateFieldValue() override;

    QDateTime date() const { return date_; }
    void setDate(const QDateTime& date);
    QDateTime earliest() const { return earliest_; }
    void setEarliest(const QDateTime& earliest);
    bool time() const { return time_; }
    void setTime(bool time);
    QStringList segments() const;
    QStringList separators() const;
    int selected() const;
    QString text() const;

    // A key pressed in the field: digits enter, Up and Down step the selected segment,
    // Left and Right select the segment beside it. Answers whether the key was used.
    Q_INVOKABLE bool key(int key, const QString& text);
    Q_INVOKABLE void select(int index);
    // Settles an entry in progress, as when the field loses the focus.
    Q_INVOKABLE void settle();
    Q_INVOKABLE void stepUp();
    Q_INVOKABLE void stepDown();

signals:
    void changed();
    void edited();

private:
    void apply(std::optional<DateFields> changed);

    // The core's rules, kept out of this header: moc cannot read them.
    std::unique_ptr<DateEntry> entry_;
    QDateTime date_;
    QDateTime earliest_;
    bool time_ = false;
};

}  // namespace larkspur::ui
