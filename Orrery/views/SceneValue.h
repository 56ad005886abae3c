#pragma once
// The hero band's scene as the QML type `SceneValue`: give it the model's `scene` map and
// read the headline and what the drawing shows. It remembers, for as long as it lives,
// whether the finished lamp followed the end of a run it saw (SceneMarks), so the drawing
// that owns it draws the check in only then. A value that is no scene map reads as no
// scene: an empty headline, the idle drawing, and the marks left as they were.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orrery::views {

class SceneValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant scene READ scene WRITE setScene NOTIFY sceneChanged)
    // The headline of the scene's step.
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(bool lit READ lit NOTIFY changed)
    Q_PROPERTY(bool streams READ streams NOTIFY changed)
    Q_PROPERTY(double streamOpacity READ streamOpacity NOTIFY changed)
    Q_PROPERTY(double accentFill READ accentFill NOTIFY changed)
    Q_PROPERTY(bool breathes READ breathes NOTIFY changed)
    // "dot", "drawnCheck" or "stillBadge".
    Q_PROPERTY(QString mark READ mark NOTIFY changed)
    // "accent", "danger" or "tertiary".
    Q_PROPERTY(QString dotColour READ dotColour NOTIFY changed)
    Q_PROPERTY(bool dotGlows READ dotGlows NOTIFY changed)
    Q_PROPERTY(double artOpacity READ artOpacity NOTIFY changed)
    Q_PROPERTY(bool drewDone READ drewDone NOTIFY changed)
    Q_PROPERTY(bool finishing READ finishing NOTIFY changed)
    // The packets' path in the 176 x 64 canvas: {start, control, end} as points.
    Q_PROPERTY(QVariantMap streamPath READ streamPath CONSTANT)
    // The cloud's outline in its 72 x 42 frame, as SVG path data.
    Q_PROPERTY(QString cloudPathData READ cloudPathData CONSTANT)
public:
    explicit SceneValue(QObject* parent = nullptr);
    ~SceneValue() override;

    QVariant scene() const { return value_; }
    void setScene(const QVariant& value);

    QString headline() const;
    bool lit() const;
    bool streams() const;
    double streamOpacity() const;
    double accentFill() const;
    bool breathes() const;
    QString mark() const;
    QString dotColour() const;
    bool dotGlows() const;
    double artOpacity() const;
    bool drewDone() const;
    bool finishing() const;
    QVariantMap streamPath() const;
    QString cloudPathData() const;

signals:
    void sceneChanged();
    void changed();

private:
    // The scene read from the value, the marks and the pieces; kept out of this header,
    // which moc reads.
    struct State;
    QVariant value_;
    std::unique_ptr<State> state_;
};

}  // namespace orrery::views
