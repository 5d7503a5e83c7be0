/*
 * Builds the operator's panel from Qt widgets and joins it to the ControlPanel logic. Button
 * clicks, keys and tray items call operations of the panel; texts and values come back through the
 * signals of its Fields, which bindTexts() and bindValue() apply to the widget registered under
 * the same key. The phrase selection runs in both directions between the list view and the phrase
 * model. The window registers itself with the panel once it is built and withdraws in its
 * destructor, so the panel must outlive it. It also moves the program to the tray and back, and
 * shows or raises the string and clock windows handed to it.
 */
#include "control_panel_window.h"

#include "settings/keys.h"
#include "app/main_window.h"
#include "settings/fields.h"
#include "control_panel.h"
#include "control_panel_texts.h"
#include "outputs/output_table.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace kadrel {

namespace {

// The panel's own window icon, also shown in the tray.
QIcon panelIcon()
{
    // One picture is drawn for each size, so small icons are not scaled down from a large one. The
    // proportions follow the size: at 16 pixels the corner radius is 3.2 and the letter 12 pixels
    // high, at 48 they are 9.6 and 36.
    QIcon icon;
    for (int size : {16, 22, 32, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined content; without this fill the area outside the rounded
        // corners could show garbage.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0x1f, 0x4e, 0x9c));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(0, 0, size, size), size / 5.0, size / 5.0);
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        font.setPixelSize(size * 3 / 4);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("K"));
        // Painting has to end before the pixmap is handed to the icon, because a pixmap should not
        // be copied while a painter is still active on it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The buttons without a caption carry a picture instead.
QStyle::StandardPixmap pictureFor(const QString &button)
{
    using namespace key::panel;
    if (button == QLatin1String(ClipStartButton) || button == QLatin1String(FlashStartButton)
        || button == QLatin1String(BroadcastStartButton) || button == QLatin1String(DispatcherStartButton))
        return QStyle::SP_MediaPlay;
    if (button == QLatin1String(ClipStopButton) || button == QLatin1String(FlashStopButton)
        || button == QLatin1String(BroadcastStopButton) || button == QLatin1String(DispatcherStopButton))
        return QStyle::SP_MediaStop;
    if (button == QLatin1String(DispatcherSettingsButton))
        return QStyle::SP_FileDialogDetailedView;
    if (button == QLatin1String(ExitButton))
        return QStyle::SP_DialogCloseButton;
    if (button == QLatin1String(ClockFromListButton))
        return QStyle::SP_ArrowUp;
    if (button == QLatin1String(ClockFromSettingsButton))
        return QStyle::SP_BrowserReload;
    // Stands for "no picture": makeButton() compares with this value and then sets no icon,
    // leaving the button to its caption.
    return QStyle::SP_CustomBase;
}

} // namespace

// CustomizeWindowHint switches off the default title bar buttons and WindowTitleHint brings back
// the title alone, so the panel has a caption but no close button.
ControlPanelWindow::ControlPanelWindow(ControlPanel &panel, MainWindow &mainWindow, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_panel(panel),
      m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("TForm7"));
    setWindowTitle(paneltext::WindowTitle);
    setWindowIcon(panelIcon());
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    setPalette(silver);
    setAutoFillBackground(true);
    build();
    setFixedSize(clientWidthPx, clientHeightPx);

    // Connected after build(), which has already bound every row once; from here on only later
    // changes of a text or value arrive, one key at a time.
    Fields &texts = m_panel.panelFields();
    connect(&texts, &Fields::textsChanged, this, &ControlPanelWindow::bindTexts);
    connect(&texts, &Fields::changed, this, &ControlPanelWindow::bindValue);
    // The clock setting can change without a click on the box, so the box follows the setting.
    // setChecked() does not emit clicked(), so this update does not come back as a
    // setClockVisible() call.
    m_panel.context().fields.watch(key::ClockVisible, m_clockBox, [this] {
        m_clockBox->setChecked(m_panel.context().fields.isOn(key::ClockVisible));
    });
    // Comes last, so that the panel cannot ask for anything before the widgets exist.
    m_panel.setWindows(this);
}

// The panel keeps a plain pointer to this window. Clearing it turns later window requests into
// no-ops instead of calls on a destroyed object.
ControlPanelWindow::~ControlPanelWindow()
{
    m_panel.setWindows(nullptr);
}

// Creates a button and registers it under its key, which is how bindTexts() and
// refreshOutputButtons() find it later. The caption and hint are not set here; they arrive with
// the binding loop at the end of build().
QPushButton *ControlPanelWindow::makeButton(ComponentKey key, std::function<void()> operation)
{
    auto *button = new QPushButton(this);
    button->setObjectName(key.name());
    // Focus by Tab only: a mouse click on a button leaves the focus in the list or text field, so
    // Insert and Delete go on working there.
    button->setFocusPolicy(Qt::TabFocus);
    const QStyle::StandardPixmap picture = pictureFor(key);
    if (picture != QStyle::SP_CustomBase)
        button->setIcon(style()->standardIcon(picture));
    if (operation)
        connect(button, &QPushButton::clicked, this, [operation = std::move(operation)] { operation(); });
    m_widgets.insert(button->objectName(), button);
    return button;
}

// Creates a text field tied to its value in the panel's Fields: typing goes out through the
// connection below, and changes of the value come in through bindValue(). The event filter is what
// makes Insert work in the field.
QLineEdit *ControlPanelWindow::makeEdit(TextKey key)
{
    auto *edit = new QLineEdit(this);
    const QString editName = key;
    edit->setObjectName(editName);
    edit->installEventFilter(this);
    // textEdited() fires for the operator's typing but not for setText(), so a value written by
    // bindValue() is not sent back as if it had been typed.
    connect(edit, &QLineEdit::textEdited, this,
            [this, key](const QString &typed) { m_panel.panelFields().setText(key, typed); });
    m_widgets.insert(editName, edit);
    return edit;
}

// Creates the widgets, the tray menu and the tray icon, and registers them by key. The texts are
// bound only at the end, since binding looks widgets up in m_widgets and m_actions and skips a key
// it does not find.
void ControlPanelWindow::build()
{
    using namespace key::panel;
    Fields &texts = m_panel.panelFields();
    auto group = [this](ComponentKey key) {
        auto *box = new QGroupBox(this);
        box->setObjectName(key.name());
        m_widgets.insert(box->objectName(), box);
        return box;
    };

    // Left: the phrase list and its buttons.
    m_phraseView = new QListView(this);
    m_phraseView->setObjectName(PhraseList.name());
    // setModel() gives the view a new selection model, so it must come before the connection to
    // selectionModel() below. Setting another model later would leave that connection on the old
    // one.
    m_phraseView->setModel(&m_panel.phrases());
    m_phraseView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_phraseView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_phraseView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont listFont(QStringLiteral("Arial"));
    listFont.setBold(true);
    listFont.setPixelSize(13);
    m_phraseView->setFont(listFont);
    m_phraseView->installEventFilter(this);
    m_widgets.insert(m_phraseView->objectName(), m_phraseView);
    // Passes the operator's selection to the phrase model, where the panel's operations can read
    // it. An empty selection is passed as noSelection, not as row 0.
    connect(m_phraseView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = m_phraseView->selectionModel()->selectedRows();
        m_panel.phrases().select(rows.isEmpty() ? PanelPhraseList::noSelection : rows.first().row());
    });
    // The way back, for a selection changed by the logic. showPhraseSelection() leaves a row alone
    // when it is already selected, which keeps the two connections from chasing each other.
    connect(&m_panel.phrases(), &PanelPhraseList::selectionChanged, this, &ControlPanelWindow::showPhraseSelection);

    QLineEdit *entry = makeEdit(PhraseEntry);
    auto *left = new QVBoxLayout;
    left->setSpacing(3);
    m_dispatcherLabel = new QLabel(this);
    m_dispatcherLabel->setObjectName(DispatcherRunningLabel.name());
    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setBold(true);
    labelFont.setPixelSize(15);
    m_dispatcherLabel->setFont(labelFont);
    QPalette red = m_dispatcherLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_dispatcherLabel->setPalette(red);
    // A QLabel has no clicked() signal, so its mouse release is caught in eventFilter().
    m_dispatcherLabel->installEventFilter(this);
    m_dispatcherLabel->hide();
    m_widgets.insert(m_dispatcherLabel->objectName(), m_dispatcherLabel);
    QLineEdit *time = makeEdit(CurrentTime);
    time->setReadOnly(true);
    time->setFixedWidth(70);
    time->setAlignment(Qt::AlignCenter);
    auto *top = new QHBoxLayout;
    top->addWidget(m_dispatcherLabel, 1);
    top->addWidget(time);
    left->addLayout(top);
    left->addWidget(m_phraseView, 1);
    left->addWidget(entry);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(makeButton(AddButton, [this] { m_panel.addPhrase(); }));
    listButtons->addWidget(makeButton(DeleteButton, [this] { m_panel.deleteSelected(); }));
    left->addLayout(listButtons);
    left->addWidget(makeButton(SendButton, [this] { m_panel.sendToString(); }));

    // Right: the running string, the clock, the outputs, the dispatcher.
    auto *right = new QVBoxLayout;
    right->setSpacing(3);
    auto *stringButtons = new QGridLayout;
    stringButtons->setSpacing(3);
    stringButtons->addWidget(makeButton(StopButton, [this] { m_panel.stopString(); }), 0, 0);
    stringButtons->addWidget(makeButton(ContinueButton, [this] { m_panel.continueString(); }), 0, 1);
    stringButtons->addWidget(makeButton(RestartButton, [this] { m_panel.restartString(); }), 1, 0);
    stringButtons->addWidget(makeButton(OnTopButton, [this] { m_panel.stringOnTop(OnTopOrigin::PanelButton); }), 1, 1);
    right->addLayout(stringButtons);

    QGroupBox *clock = group(ClockGroup);
    auto *clockLayout = new QHBoxLayout(clock);
    clockLayout->setContentsMargins(4, 2, 4, 2);
    auto *source = new QLabel(clock);
    source->setObjectName(ClockSourceLabel.name());
    source->setMinimumWidth(60);
    m_widgets.insert(source->objectName(), source);
    clockLayout->addWidget(source, 1);
    clockLayout->addWidget(makeButton(ClockFromListButton, [this] { m_panel.clockTextFromList(); }));
    clockLayout->addWidget(makeButton(ClockFromSettingsButton, [this] { m_panel.clockTextFromSettings(); }));
    m_clockBox = new QCheckBox(clock);
    m_clockBox->setObjectName(ClockVisibleBox.name());
    m_clockBox->setChecked(m_panel.context().fields.isOn(key::ClockVisible));
    // Uses clicked(), not toggled(): only the operator's action reaches setClockVisible(), while
    // the setChecked() calls that follow the setting do not.
    connect(m_clockBox, &QCheckBox::clicked, this, [this](bool checked) { m_panel.setClockVisible(checked); });
    m_widgets.insert(m_clockBox->objectName(), m_clockBox);
    clockLayout->addWidget(m_clockBox);
    right->addWidget(clock);

    auto *outputs = new QHBoxLayout;
    // The output groups come from the table of output kinds, so a kind that names a panel group
    // gets its box and two buttons here without further code; a kind without one is skipped. Each
    // button captures its own copy of the letter, which selects the output in startOutput() and
    // stopOutput().
    for (const OutputKind &kind : outputKinds()) {
        if (!kind.panel.group)
            continue;
        QGroupBox *box = group(kind.panel.group);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(4, 2, 4, 2);
        const QChar letter(kind.letter);
        for (QPushButton *button : {makeButton(kind.panel.start, [this, letter] { m_panel.startOutput(letter); }),
                                    makeButton(kind.panel.stop, [this, letter] { m_panel.stopOutput(letter); })}) {
            button->setParent(box);
            row->addWidget(button);
        }
        outputs->addWidget(box);
    }
    right->addLayout(outputs);
    // Must follow the loop above, because it looks the new buttons up by key. It also fills
    // m_outputConnected, which bindTexts() consults for the tooltips.
    refreshOutputButtons();

    QGroupBox *dispatcher = group(DispatcherGroup);
    auto *dispatcherLayout = new QGridLayout(dispatcher);
    dispatcherLayout->setContentsMargins(4, 2, 4, 2);
    dispatcherLayout->setSpacing(3);
    dispatcherLayout->addWidget(makeButton(DispatcherStartButton, [this] { m_panel.startDispatcher(); }), 0, 0);
    dispatcherLayout->addWidget(makeButton(DispatcherStopButton, [this] { m_panel.stopDispatcher(); }), 0, 1);
    dispatcherLayout->addWidget(makeButton(DispatcherSettingsButton, [this] { m_panel.openDispatcherSettings(); }), 0,
                                2);
    QLineEdit *nextStart = makeEdit(NextStart);
    QLineEdit *stringStop = makeEdit(StringStopTime);
    QLineEdit *mediaStop = makeEdit(MediaStopTime);
    // These fields only display values that bindValue() writes. Read-only stops typing, but they
    // still pass through the event filter, so Insert adds a phrase from them too.
    for (QLineEdit *mirror : {nextStart, stringStop, mediaStop})
        mirror->setReadOnly(true);
    dispatcherLayout->addWidget(nextStart, 1, 0, 1, 3);
    dispatcherLayout->addWidget(stringStop, 2, 0);
    dispatcherLayout->addWidget(mediaStop, 2, 1, 1, 2);
    for (int column = 0; column < 3; ++column)
        dispatcherLayout->setColumnStretch(column, 1);
    right->addWidget(dispatcher);

    auto *windowButtons = new QHBoxLayout;
    windowButtons->addWidget(makeButton(MainWindowButton, [this] { showMainWindow(); }));
    windowButtons->addWidget(makeButton(HideButton, [this] { hideToTray(); }));
    windowButtons->addWidget(makeButton(ExitButton, [this] { m_panel.exit(); }));
    right->addStretch(1);
    right->addLayout(windowButtons);

    auto *all = new QHBoxLayout(this);
    all->setContentsMargins(6, 4, 6, 6);
    all->addLayout(left, 1);
    all->addLayout(right, 1);

    // The tray menu key::panel::TrayMenu.
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(TrayMenu.name());
    auto addItem = [this](ComponentKey key, std::function<void()> operation) {
        QAction *action = m_trayMenu->addAction(QString());
        action->setObjectName(key.name());
        connect(action, &QAction::triggered, this, [operation = std::move(operation)] { operation(); });
        // Menu items are actions, not widgets, so they have a map of their own, which bindTexts()
        // looks in first.
        m_actions.insert(action->objectName(), action);
    };
    addItem(TrayOnTopItem, [this] { m_panel.stringOnTop(OnTopOrigin::TrayMenu); });
    addItem(TrayPanelItem, [this] { showPanel(); });
    addItem(TrayMainWindowItem, [this] { showMainWindow(); });
    // The icon is created hidden. hideToTray() shows it and restoreFromTray() hides it again.
    m_tray = new QSystemTrayIcon(windowIcon(), this);
    m_tray->setToolTip(paneltext::TrayTip);
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            restoreFromTray();
    });

    // First fill of the whole window, row by row. Keys with no widget or action, such as the tray
    // menu itself, pass through without effect.
    for (const Component &c : texts.table()) {
        bindTexts(QString::fromUtf8(c.name.text));
        bindValue(QString::fromUtf8(c.name.text));
    }
}

// Puts the stored caption and hint of one key on its widget or menu item. It starts from the
// stored texts each time, so it can be repeated freely: the note about a missing output is added
// to a fresh hint and never piles up.
void ControlPanelWindow::bindTexts(const QString &key)
{
    const Fields &texts = m_panel.panelFields();
    if (!texts.has(key))
        return;
    const QString caption = texts.caption(key);
    QString hint = texts.hint(key);
    if (QAction *action = m_actions.value(key)) {
        action->setText(caption);
        return;
    }
    QWidget *widget = m_widgets.value(key);
    if (!widget)
        return;
    // While its output is not connected, a button's tooltip says so: "Старт flash" becomes "Старт
    // flash (Этот вывод не установлен)", and an empty hint is replaced by the note alone.
    if (m_outputConnected.contains(key) && !m_outputConnected.value(key))
        hint = hint.isEmpty() ? paneltext::OutputNotInstalled
                              : hint + QStringLiteral(" (") + paneltext::OutputNotInstalled + u')';
    widget->setToolTip(hint);
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        // A check box is a QAbstractButton as well; the clock box is left out here so that it
        // stays without text and gets only its tooltip.
        if (widget != m_clockBox)
            button->setText(caption);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->setText(caption);
    } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
        box->setTitle(caption);
    }
}

// Writes a stored value into its text field. Keys of other widgets, or of none, give a null cast
// and are ignored.
void ControlPanelWindow::bindValue(const QString &key)
{
    auto *edit = qobject_cast<QLineEdit *>(m_widgets.value(key));
    if (!edit)
        return;
    const QString text = m_panel.panelFields().textOf(key);
    // setText() moves the cursor to the end and drops the undo history. Skipping an equal text
    // keeps both intact when the operator's own typing is reported back from the Fields.
    if (edit->text() != text)
        edit->setText(text);
}

// Shows in the view the row chosen in the phrase model. When the choice came from the view itself,
// the row is already selected and nothing more happens.
void ControlPanelWindow::showPhraseSelection(int row)
{
    QItemSelectionModel *selection = m_phraseView->selectionModel();
    if (row == PanelPhraseList::noSelection) {
        selection->clearSelection();
        return;
    }
    const QModelIndex index = m_panel.phrases().index(row);
    if (!selection->isSelected(index))
        selection->select(index, QItemSelectionModel::ClearAndSelect);
}

// Either pointer may be null. The show, hide and raise requests for these windows test for that
// and then do nothing.
void ControlPanelWindow::setStringWindows(QWidget *stringWindow, QWidget *clockWindow)
{
    m_stringWindow = stringWindow;
    m_clockWindow = clockWindow;
}

// Brings the output buttons in line with the output table: both buttons of a kind are enabled only
// while its output is connected.
void ControlPanelWindow::refreshOutputButtons()
{
    for (const OutputKind &kind : outputKinds()) {
        if (!kind.panel.group)
            continue;
        const bool connected = m_panel.outputs().operations(QChar(kind.letter)).isConnected();
        for (ComponentKey key : {kind.panel.start, kind.panel.stop}) {
            // Recorded before bindTexts() runs, which reads this entry to decide whether the
            // tooltip needs the note.
            m_outputConnected.insert(key, connected);
            if (QWidget *button = m_widgets.value(key))
                button->setEnabled(connected);
            bindTexts(key);
        }
    }
}

// Outputs may be connected after the panel was built, so their state is read again whenever the
// window is shown.
void ControlPanelWindow::showEvent(QShowEvent *event)
{
    refreshOutputButtons();
    QWidget::showEvent(event);
}

// ---- Showing and hiding

void ControlPanelWindow::showPanel()
{
    // showNormal() also brings the panel back from a minimised state. The focus is not requested
    // here; focusPanel() does that.
    showNormal();
    raise();
}

void ControlPanelWindow::focusPanel()
{
    activateWindow();
    // With the focus in the list, the arrow keys choose a phrase and Delete removes it at once.
    m_phraseView->setFocus();
}

void ControlPanelWindow::showMainWindow()
{
    m_mainWindow.showNormal();
    m_mainWindow.raise();
    m_mainWindow.activateWindow();
}

void ControlPanelWindow::hideToTray()
{
    // Without a notification area there is nothing to come back from: the
    // two windows are minimised instead, so the operator can always return.
    // A tool window is iconified with its program's windows and listed
    // nowhere, so the panel becomes an application window first, one a task
    // bar and the window manager's window list show.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // The old type bits must be cleared first: Qt::Tool already contains the bit of
        // Qt::Window, so adding that alone would leave a tool window. Changing the flags hides the
        // window, and showMinimized() below shows it again. On the next call the type is already
        // Qt::Window and this step is skipped.
        if (windowType() != Qt::Window)
            setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window | Qt::WindowMinimizeButtonHint);
        showMinimized();
        m_mainWindow.showMinimized();
        return;
    }
    hide();
    m_mainWindow.hide();
    m_tray->show();
    m_inTray = true;
}

void ControlPanelWindow::restoreFromTray()
{
    // Reverses hideToTray(). The panel is raised and activated, while the main window is shown
    // again without being activated here.
    m_tray->hide();
    m_inTray = false;
    showPanel();
    activateWindow();
    m_mainWindow.showNormal();
}

void ControlPanelWindow::setDispatcherLabelVisible(bool visible)
{
    m_dispatcherLabel->setVisible(visible);
}

// ---- PanelWindows

void ControlPanelWindow::showClockWindow()
{
    if (m_clockWindow)
        m_clockWindow->show();
}

void ControlPanelWindow::hideClockWindow()
{
    if (m_clockWindow)
        m_clockWindow->hide();
}

void ControlPanelWindow::raiseClockWindow()
{
    if (!m_clockWindow)
        return;
    // Shown first, because raising a hidden window would not make it appear.
    m_clockWindow->show();
    m_clockWindow->raise();
}

void ControlPanelWindow::raiseStringWindow()
{
    if (!m_stringWindow)
        return;
    m_stringWindow->show();
    m_stringWindow->raise();
}

void ControlPanelWindow::openDispatcherPage(int top, int left)
{
    // The arguments arrive as top, left but move() takes x, y: top 10 and left 200 become
    // move(200, 10).
    m_mainWindow.move(left, top);
    m_mainWindow.showNormal();
    // Sends the main window beneath the others after showing it, so opening the page does not
    // cover what is on the screen.
    m_mainWindow.lower();
    m_mainWindow.showPage(key::DispatcherPage);
}

// ---- Events

bool ControlPanelWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Receives events of the text fields, the phrase list and the dispatcher label, where build()
    // and makeEdit() installed it. Returning true ends the event here; the rest goes on to the
    // widget.
    if (event->type() == QEvent::KeyPress) {
        const int pressed = static_cast<QKeyEvent *>(event)->key();
        if (pressed == Qt::Key_Insert && qobject_cast<QLineEdit *>(watched)
            && watched != m_widgets.value(key::panel::CurrentTime)) {
            m_panel.addPhrase();
            return true;
        }
        // Limited to the list, so that Delete in a text field still erases a character.
        if (pressed == Qt::Key_Delete && watched == m_phraseView) {
            m_panel.deleteSelected();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == m_dispatcherLabel) {
        m_panel.dispatcherLabelClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The panel has no close button: a close from the window system is refused.
// The program closes it on its way out (the application's quit closes every
// window and is abandoned when one refuses), so that close is accepted.
void ControlPanelWindow::closeEvent(QCloseEvent *event)
{
    // An event is spontaneous when the window system sent it, as with a close shortcut of the
    // desktop; a close() call from the program is not.
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();
}

} // namespace kadrel
