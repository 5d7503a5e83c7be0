/*
 * Paints the window and the area black, so that no other background shows where nothing is drawn,
 * and stretches the area through a layout without margins.
 */
#include "video_area.h"

#include "output_window.h"

#include <QVBoxLayout>

namespace kadrel {

QWidget *addVideoArea(OutputWindow &window, const QString &name)
{
    window.setBackground(Qt::black);
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    window.setAutoFillBackground(true);
    auto *area = new QWidget(&window);
    area->setObjectName(name);
    area->setAttribute(Qt::WA_NativeWindow);
    // Without this, Qt would make the area's ancestors native along with it.
    area->setAttribute(Qt::WA_DontCreateNativeAncestors);
    area->setPalette(black);
    area->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    return area;
}

} // namespace kadrel
