#include <gtest/gtest.h>

#include <QCoreApplication>

#include "IsolatedHome.h"

int main(int argc, char** argv) {
    IsolatedHome::enter();
    int result = 0;
    {
        // The synchronous exchange runs an event loop, which needs the application object.
        QCoreApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    IsolatedHome::leave();
    return result;
}
