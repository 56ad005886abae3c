// The main of the test programs of Qt modules: the tests run inside a QCoreApplication, so
// that event loops, socket notifiers and D-Bus connections work as in the application.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
