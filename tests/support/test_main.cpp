#include <QApplication>
#include <gtest/gtest.h>

#include <clocale>

// Every test program runs with a Qt application on the platform its test
// entry chose (offscreen, or xcb under Xvfb).
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
