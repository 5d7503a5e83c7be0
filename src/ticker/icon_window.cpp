/*
 * Shows one icon at a time, either a still picture painted by the window itself or an animation
 * played in a child area on top of it. showIcon switches between the two; a picture goes through
 * preparePicture, which keeps a stretched and keyed copy for paintEvent to draw. The copy is made
 * anew when the picture, the window's size or the colour key changes. The fields give the window
 * its place each time it is shown, except while it is being recreated.
 */
#include "icon_window.h"

#include "settings/keys.h"
#include "common/context.h"
#include "common/error.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "icon_slots.h"
#include "ticker_texts.h"
#include "outputs/mpv_player.h"

#include <QFileInfo>

#include <QPaintEvent>
#include <QPainter>
#include <QtDebug>

namespace kadrel {

IconWindow::IconWindow(Context &context, IconSlots &iconSlots, const QWidget &ticker, QWidget *parent)
    : KeyedOutputWindow(context.fields,
                        {.caption = QStringLiteral("Tiv image"),
                         .borderOnName = QStringLiteral("N1"),
                         .borderOffName = QStringLiteral("N2"),
                         .rectangle = {.top = key::IconTopPx,
                                       .left = key::IconLeftFromTickerPx,
                                       .width = key::IconWidthPx,
                                       .height = key::IconHeightPx},
                         .leftOrigin = &ticker,
                         .stacking = context.stacking},
                        parent),
      m_context(context), m_slots(iconSlots), m_ticker(ticker)
{
    setObjectName(QStringLiteral("Tformicon"));
    setGeometry(20, 243, 119, 115);
    connect(this, &KeyedOutputWindow::colourKeyChanged, this, [this] { preparePicture(); });
    // A slot reloaded while it is on screen is shown again at once. After a hide m_shown is 10,
    // which is no slot's number, so nothing reappears.
    connect(&m_slots, &IconSlots::slotChanged, this, [this](int k) {
        if (k == m_shown && isShown())
            showIcon(k);
    });
}

void IconWindow::showIcon(int number)
{
    switch (m_slots.showFor(number)) {
    case IconShow::Nothing:
        // Whatever is on screen stays, and so does the number shownIcon reports.
        return;
    case IconShow::Hide:
        stopAnimation();
        m_shown = number;
        m_pictureShown = false;
        m_picture = QImage();
        m_prepared = QImage();
        hide();
        return;
    case IconShow::Animation: {
        m_shown = number;
        m_pictureShown = false;
        m_picture = QImage();
        m_prepared = QImage();
        showAndRaise();
        playAnimation(m_slots.slot(number).path);
        update();
        return;
    }
    case IconShow::Picture:
        stopAnimation();
        m_shown = number;
        m_pictureShown = true;
        // Shown before the picture is prepared: showEvent may change the window's size, and
        // preparePicture then stretches to the final one.
        showAndRaise();
        m_picture = m_slots.slot(number).picture;
        preparePicture();
        return;
    }
}

void IconWindow::playAnimation(const QString &path)
{
    // The area and its player are made at the first animated icon and kept for later ones; as
    // children of the window they are deleted with it.
    if (!m_animationArea) {
        m_animationArea = new QWidget(this);
        m_animationArea->setObjectName(QStringLiteral("Animate1"));
        // The player is given a window id to draw into, so the area needs a native window of its
        // own; the next attribute keeps its parents from becoming native as well.
        m_animationArea->setAttribute(Qt::WA_NativeWindow);
        m_animationArea->setAttribute(Qt::WA_DontCreateNativeAncestors);
        m_animation = new MpvPlayer(m_animationArea->winId(), MpvPlayer::Options{.loop = true, .silent = true}, this);
        m_animation->setMode(GraphMode::Normal);
    }
    m_animationArea->setGeometry(rect());
    m_animationArea->show();
    m_animationArea->raise();
    try {
        m_animation->setActive(true);
        // A file the player still holds is not opened again. The absolute path is compared, so a
        // relative path in the field can match too.
        if (m_animation->loadedPath() != QFileInfo(path).absoluteFilePath())
            m_animation->renderFile(path);
        m_animation->play();
    } catch (const Error &error) {
        // The path that failed last is not reported again; a different one is, and takes its
        // place.
        if (m_failedAnimation != path)
            m_context.notifier.error(error.text());
        m_failedAnimation = path;
    }
}

void IconWindow::stopAnimation()
{
    // The player is set after its area, so this one check covers both pointers.
    if (!m_animation)
        return;
    m_animation->clearGraph();
    m_animationArea->hide();
}

void IconWindow::applyGeometry()
{
    placeFromSettings();
}

void IconWindow::place()
{
    try {
        applyGeometry();
    } catch (const Error &) {
        m_context.notifier.message(QString::fromUtf8(text::IconGeometryBad));
    }
}

void IconWindow::showEvent(QShowEvent *event)
{
    // Recreating the window shows it again, but that is no reason to read its place from the
    // fields anew.
    if (!isRecreating()) {
        try {
            applyGeometry();
        } catch (const Error &error) {
            // Caught here because an exception must not pass through Qt's event handling; the
            // window is still shown, where it was.
            m_context.notifier.error(error.text());
        }
    }
    OutputWindow::showEvent(event);
}

void IconWindow::resizeEvent(QResizeEvent *event)
{
    OutputWindow::resizeEvent(event);
    if (m_animationArea)
        m_animationArea->setGeometry(rect());
    preparePicture();
}

void IconWindow::preparePicture()
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0) {
        m_prepared = QImage();
    } else {
        // Stretched pixel for pixel, so the key colour stays exact.
        m_prepared = forPainting(m_picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    update();
}

void IconWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // An animation also leaves m_picture null, so the flag is needed to tell it from a picture
    // slot without content.
    if (m_pictureShown && m_picture.isNull()) {
        // An icon without a file is a white square: the settings page tells the operator so.
        painter.fillRect(rect(), Qt::white);
        return;
    }
    paintBackground(painter, event->region());
    if (!m_prepared.isNull())
        painter.drawImage(0, 0, m_prepared);
}

} // namespace kadrel
