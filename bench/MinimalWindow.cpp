// The reference of bench_start: the least a Qt Widgets program does to show a window of the main
// window's size. Its first frame is announced like qorvex's under QORVEX_EXIT_AFTER_FIRST_FRAME:
// on the next turn of the loop after the first paint, once the frame has reached the screen.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class MinimalWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (m_painted)
            return;
        m_painted = true;
        QTimer::singleShot(0, this, [] {
            std::puts("first frame");
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    MinimalWindow window;
    window.setFixedSize(MINIMAL_WIDTH, MINIMAL_HEIGHT);
    window.show();
    return QApplication::exec();
}
