#pragma once

// The slide-show output of the program with its settings page "PowerPoint":
// the file picker and the start by hand, the direct-output switches, and the
// kind "p" in the output registry. Created once by the shell.

#include <QObject>

#include <memory>

namespace kadrel {

class ImpressShow;
class MainWindow;
class OutputTable;
class SlideShow;
struct Context;

class SlideShowPage : public QObject {
    Q_OBJECT
public:
    SlideShowPage(Context &context, MainWindow &mainWindow, OutputTable &outputs);
    ~SlideShowPage() override;

    SlideShow &slideShow() { return *m_slideShow; }
    ImpressShow &engine() { return *m_engine; }

private:
    Context &m_context;
    OutputTable &m_outputs;
    std::unique_ptr<ImpressShow> m_engine;
    std::unique_ptr<SlideShow> m_slideShow;
};

} // namespace kadrel
