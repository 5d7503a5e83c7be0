#pragma once

// The network pages of the main window TForm1 ("FTP" and "Интернет"): their
// buttons call the operations of the RSS import and the FTP exchange; fields
// whose text may be long show it whole as their tooltip.

#include <QObject>

namespace kadrel {

class MainWindow;
class RssReader;

class NetPages : public QObject {
    Q_OBJECT
public:
    NetPages(MainWindow &window, RssReader &rss, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainWindow &m_window;
};

} // namespace kadrel
