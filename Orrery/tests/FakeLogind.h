#pragma once
// logind's Manager for tests, on a private bus: Inhibit records its arguments and returns
// the write end of a fresh pipe, keeping the read end, so that the test sees when every
// copy of the lock was closed.
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <string>
#include <vector>

namespace orrery::test {

class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    struct Call {
        std::string what, who, why, mode;
        bool operator==(const Call&) const = default;
    };

    // Connects to the bus at `address` and takes logind's name and object there.
    explicit FakeLogind(const std::string& address);
    ~FakeLogind() override;

    const std::vector<Call>& calls() const { return calls_; }
    // Locks handed out whose every copy is not yet closed.
    int openLocks() const;

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode);
    // Answers once every call sent before it on the same connection has been handled.
    void Settle() {}

private:
    QString name_;
    QDBusConnection connection_;
    std::vector<Call> calls_;
    std::vector<int> readEnds_;
};

}  // namespace orrery::test
