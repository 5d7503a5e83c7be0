/*
 * Builds the main window from the component table of Fields and keeps its widgets and that store
 * in step. build() turns table entries into pages, groups, fields and empty places, and files them
 * by component name in m_components. The other methods find widgets through that map, so a name
 * that is not in it has no effect. createField() ties a field to the store in both directions,
 * while install() and the bind methods attach widgets and operations once the window is built.
 * eventFilter() serves the wheel, click and key rules of the widgets it is installed on.
 */
#include "main_window.h"

#include "settings/input_filter.h"
#include "settings/keys.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace kadrel {

namespace {

// Dynamic property that carries a field's InputFilter number from createField() to eventFilter().
const char *const filterProperty = "kadrelInputFilter";

QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// Spin and combo boxes take the wheel only once clicked or tabbed into; a
// wheel over them otherwise scrolls the page (see the event filter).
void takeWheelOnlyWithFocus(QWidget *widget, QObject *filter)
{
    // StrongFocus takes focus by click and Tab but not by wheel, so turning the wheel cannot give
    // the box the focus that the event filter tests for.
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(filter);
}

// build() makes no widget for names that match here.
bool isTimerName(const QString &name)
{
    return name.startsWith(QLatin1String("Timer")) || name.startsWith(QLatin1String("TimStFTP"))
           || name == QLatin1String("InetTimer");
}

// A choice field that can fill its list the moment it drops down.
class FieldComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        // Runs before the base class opens the list, so items added by the callback are already in
        // the popup.
        if (beforeDropDown)
            beforeDropDown();
        QComboBox::showPopup();
    }

    std::function<void()> beforeDropDown;
};

// A page: its rows scroll; a group placed beside them stands right of the
// rows' scroll bar, in sight as they scroll, the page's whole height, and
// takes the width the rows leave.
class PageArea : public QScrollArea {
public:
    static constexpr int minimumBesideWidthPx = 240;

    // The page whose rows content holds, if it is a page's content.
    static PageArea *holding(QWidget *content)
    {
        // QScrollArea puts its content inside a viewport widget, so the area is two parents above
        // the content. The final comparison with widget() rejects any other child of the viewport.
        QWidget *viewport = content ? content->parentWidget() : nullptr;
        auto *page = dynamic_cast<PageArea *>(viewport ? viewport->parentWidget() : nullptr);
        return page && page->widget() == content ? page : nullptr;
    }

    void setBeside(QWidget *group)
    {
        m_beside = group;
        group->setParent(this);
        group->show();
        // The area's own bar would stand at its right edge, past the group: a
        // bar of the rows beside them drives it instead.
        m_rowsBar = new QScrollBar(Qt::Vertical, this);
        QScrollBar *own = verticalScrollBar();
        connect(own, &QScrollBar::rangeChanged, m_rowsBar, [this, own](int minimum, int maximum) {
            m_rowsBar->setRange(minimum, maximum);
            m_rowsBar->setPageStep(own->pageStep());
            m_rowsBar->setSingleStep(own->singleStep());
        });
        // The two bars drive each other without looping, because setValue() emits valueChanged
        // only when the value really changes.
        connect(own, &QScrollBar::valueChanged, m_rowsBar, &QScrollBar::setValue);
        connect(m_rowsBar, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
        // The hidden bar still keeps the range and position of the rows; only its display is taken
        // over.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_rowsBar->show();
        layOutBeside();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        layOutBeside();
        QScrollArea::resizeEvent(event);
    }

private:
    void layOutBeside()
    {
        // A page without a group beside it leaves here and behaves as a plain scroll area.
        if (!m_beside || !m_rowsBar || !widget())
            return;
        const QRect inside = contentsRect();
        const int barWidthPx = m_rowsBar->sizeHint().width();
        // With 1000 px inside, rows needing 600 and a bar of 15, the group gets 385 and the
        // viewport keeps 600. If the rows need 900, only 85 would be left, so the group takes its
        // minimum of 240 and the viewport shrinks to 745.
        const int widthPx =
            std::max(minimumBesideWidthPx, inside.width() - widget()->minimumSizeHint().width() - barWidthPx);
        // The margin keeps the viewport clear of both the bar and the group, which are children of
        // the area and not of its content.
        setViewportMargins(0, 0, widthPx + barWidthPx, 0);
        // QRect::right() is the last pixel inside, hence the plus one: with 1000 px from 0 and a
        // group of 385 the left edge is 999 + 1 - 385 = 615.
        const int besideLeftPx = inside.right() + 1 - widthPx;
        m_rowsBar->setGeometry(besideLeftPx - barWidthPx, inside.top(), barWidthPx, inside.height());
        m_beside->setGeometry(besideLeftPx, inside.top(), widthPx, inside.height());
    }

    QPointer<QWidget> m_beside;
    QPointer<QScrollBar> m_rowsBar;
};

// A page's content: loose fields on top in a form, groups below in order.
struct PageContent {
    QWidget *widget = nullptr;
    QVBoxLayout *layout = nullptr;
    // Stays null until the first component outside a group needs a row; see formFor in build().
    QFormLayout *loose = nullptr;
    // Null while the page has no inner tabs; a page that has them gets no spacer at the end of
    // build().
    QTabWidget *pageSet = nullptr;
};

} // namespace

MainWindow::MainWindow(Fields &fields, QWidget *parent) : QMainWindow(parent), m_fields(fields)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(str(mainWindowTitle));
    build();
    // Connected only after build(), which sets the texts of the fields itself; from here on, later
    // text changes reach the widgets through this signal.
    connect(&m_fields, &Fields::textsChanged, this, &MainWindow::bindTexts);
    resize(1000, 720);
}

// Makes one pass over the table in its own order. Pages and groups are found only if they were
// created earlier in the pass, so a container must precede its contents in the table.
void MainWindow::build()
{
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    m_components.insert(tabs->objectName(), tabs);
    setCentralWidget(tabs);

    QHash<QString, PageContent> pages;
    // The empty path stands for the window itself: its page set exists from the start, so
    // top-level pages become tabs of it directly.
    pages.insert(QString(), PageContent{tabs, nullptr, nullptr, tabs});
    QHash<QString, QFormLayout *> groups;

    // A known group wins over the page. Otherwise the component goes to the page's loose form,
    // inserted at index 0 so that it stays above groups added earlier. Null means the page is
    // unknown.
    auto formFor = [&](const Component &c) -> QFormLayout * {
        if (*c.group && groups.contains(str(c.group)))
            return groups.value(str(c.group));
        auto it = pages.find(str(c.page));
        if (it == pages.end())
            return nullptr;
        if (!it->loose) {
            it->loose = new QFormLayout;
            it->layout->insertLayout(0, it->loose);
        }
        return it->loose;
    };
    // Consecutive buttons of a form share rows, four to a row.
    QHash<QFormLayout *, QHBoxLayout *> buttonRows;
    auto addRow = [&](const Component &c, const QString &label, QWidget *widget) {
        QFormLayout *form = formFor(c);
        if (!form) {
            // Without a page the widget is still created and owned by the window, only hidden, so
            // its link to the store and lookups by name keep working.
            widget->setParent(this);
            widget->hide();
            return;
        }
        if (c.kind == Kind::Button) {
            QHBoxLayout *row = buttonRows.value(form);
            // The fifth button in a run finds four in the row and opens a new one.
            if (!row || row->count() >= 4) {
                row = new QHBoxLayout;
                form->addRow(row);
                buttonRows.insert(form, row);
            }
            row->addWidget(widget);
            return;
        }
        // Any other kind of row ends the run; otherwise a later button would join a row above this
        // one.
        buttonRows.remove(form);
        if (label.isEmpty())
            form->addRow(widget);
        else {
            auto *labelWidget = new QLabel(label);
            labelWidget->setObjectName(QString::fromUtf8(c.name.text) + QStringLiteral("_label"));
            form->addRow(labelWidget, widget);
        }
    };

    for (const Component &c : m_fields.table()) {
        const QString name = str(c.name.text);
        switch (c.kind) {
        case Kind::Page: {
            const QString parentPath = str(c.page);
            // A page captioned "B" on the page "A" gets the path "A/B", and this is the text its
            // components must carry as their page. Paths use the table's captions, so later
            // caption changes do not affect them.
            const QString path = parentPath.isEmpty() ? str(c.caption) : parentPath + u'/' + str(c.caption);
            auto parentIt = pages.find(parentPath);
            if (parentIt == pages.end())
                break;
            // A page that has no page set of its own by now gets an unnamed one, which is not
            // entered in m_components.
            if (!parentIt->pageSet) {
                parentIt->pageSet = new QTabWidget;
                parentIt->layout->addWidget(parentIt->pageSet, 1);
            }
            auto *scroll = new PageArea;
            scroll->setObjectName(name);
            scroll->setWidgetResizable(true);
            auto *content = new QWidget;
            auto *layout = new QVBoxLayout(content);
            scroll->setWidget(content);
            parentIt->pageSet->addTab(scroll, str(c.caption));
            pages.insert(path, PageContent{content, layout, nullptr, nullptr});
            m_pageByPath.insert(path, scroll);
            m_components.insert(name, scroll);
            break;
        }
        case Kind::GroupBox: {
            auto it = pages.find(str(c.page));
            if (it == pages.end())
                break;
            auto *box = new QGroupBox(str(c.caption));
            box->setObjectName(name);
            box->setToolTip(str(c.hint));
            auto *form = new QFormLayout(box);
            // A group may sit inside another group, as a row of its form; otherwise it goes
            // straight into the page's layout.
            if (*c.group && groups.contains(str(c.group)))
                groups.value(str(c.group))->addRow(box);
            else
                it->layout->addWidget(box);
            groups.insert(name, form);
            m_components.insert(name, box);
            break;
        }
        case Kind::Other: {
            if (isTimerName(name))
                break;
            if (name.startsWith(QLatin1String("PageControl"))) {
                auto it = pages.find(str(c.page));
                // Ignored if the page already has a page set, so the entry must come before the
                // first inner page for its name to be registered.
                if (it == pages.end() || it->pageSet)
                    break;
                it->pageSet = new QTabWidget;
                it->pageSet->setObjectName(name);
                it->layout->addWidget(it->pageSet, 1);
                m_components.insert(name, it->pageSet);
                break;
            }
            // A place for a subsystem's widget.
            auto *place = new QWidget;
            place->setObjectName(name);
            auto *layout = new QVBoxLayout(place);
            layout->setContentsMargins(0, 0, 0, 0);
            // Stays hidden until install() puts a widget into it.
            place->hide();
            addRow(c, QString(), place);
            m_components.insert(name, place);
            break;
        }
        case Kind::FileDialog:
            break;
        default: {
            QWidget *widget = createField(c, nullptr);
            const bool labelled = c.kind == Kind::Edit || c.kind == Kind::Spin || c.kind == Kind::Combo;
            addRow(c, labelled ? str(c.caption) : QString(), widget);
            m_components.insert(name, widget);
            // Must follow the insert, since bindTexts() looks the widget up by name.
            bindTexts(name);
            break;
        }
        }
    }
    // A page set takes a page's height. Elsewhere the rows stand at the top
    // until a list or memo that can take the height is installed.
    for (const PageContent &p : pages) {
        // The root entry has no layout and is skipped here too.
        if (!p.layout || p.pageSet)
            continue;
        auto *spacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        p.layout->addSpacerItem(spacer);
        p.layout->setStretch(p.layout->count() - 1, 1);
        // Keyed by the page's content widget, which is how giveHeightTo() recognises that it has
        // climbed to a page.
        m_pageSpacers.insert(p.widget, spacer);
    }
}

// Climbs from the place to the page's content, with child trailing one step behind. At the end
// child is the page-level widget that contains the place, and that is what receives the stretch.
void MainWindow::giveHeightTo(QWidget *place)
{
    QWidget *child = place;
    QWidget *page = place->parentWidget();
    while (page && !m_pageSpacers.contains(page)) {
        if (m_besideGroups.contains(child))
            return; // it has the page's height already
        child = page;
        page = page->parentWidget();
    }
    if (!page)
        return;
    auto *layout = static_cast<QBoxLayout *>(page->layout());
    if (QSpacerItem *spacer = m_pageSpacers.value(page)) {
        // removeItem() hands the spacer back without deleting it, so it is deleted here.
        layout->removeItem(spacer);
        delete spacer;
        // The key stays with a null value: the page must still be recognised when a second widget
        // is installed on it, but there is no spacer left to remove.
        m_pageSpacers.insert(page, nullptr);
    }
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        // The child is either an item of the page layout itself or a row in its loose form; in the
        // second case the whole form gets the stretch.
        if (item->widget() == child || (item->layout() && item->layout()->indexOf(child) >= 0))
            layout->setStretch(i, 1);
    }
}

void MainWindow::placeBeside(const QString &name)
{
    QWidget *group = m_components.value(name);
    // Climbs to the ancestor that lies directly on the page, so naming a field inside a group
    // moves the whole group.
    while (group && !PageArea::holding(group->parentWidget()))
        group = group->parentWidget();
    if (!group)
        return;
    PageArea *page = PageArea::holding(group->parentWidget());
    page->widget()->layout()->removeWidget(group);
    // Lets giveHeightTo() stop at this group, which is no longer under the page's content.
    m_besideGroups.insert(group);
    page->setBeside(group);
}

// Creates the widget for one component and, for kinds that hold a value, links it both ways: user
// changes go to the store, and the store's watcher updates the widget. Each link has to avoid
// echoing a change back endlessly.
QWidget *MainWindow::createField(const Component &c, QWidget *parent)
{
    const QString key = str(c.name.text);
    QWidget *widget = nullptr;
    switch (c.kind) {
    case Kind::Edit: {
        auto *edit = new QLineEdit(parent);
        edit->setText(m_fields.textOf(key));
        if (key == QLatin1String(kadrel::key::AdminPasswordEntry) || key == QLatin1String(kadrel::key::AdminPassword))
            edit->setEchoMode(QLineEdit::Password);
        // textEdited reports typing but not setText(), so updates coming from the store are not
        // written back to it.
        connect(edit, &QLineEdit::textEdited, this, [this, key](const QString &t) { m_fields.setTextOf(key, t); });
        m_fields.watch(key, edit, [this, edit, key] {
            // While the user types, the store already holds the same text; setting it again would
            // throw the cursor to the end.
            if (edit->text() != m_fields.textOf(key))
                edit->setText(m_fields.textOf(key));
        });
        if (c.filter != InputFilter::None) {
            edit->setProperty(filterProperty, int(c.filter));
            edit->installEventFilter(this);
        }
        widget = edit;
        break;
    }
    case Kind::Spin: {
        auto *spin = new QSpinBox(parent);
        // Zero for both limits means the table sets none; without this the spin box would keep
        // Qt's default of 0 to 99.
        if (c.minimum == 0 && c.maximum == 0)
            spin->setRange(INT_MIN, INT_MAX);
        else
            spin->setRange(c.minimum, c.maximum);
        // The store keeps the value within this range too.
        const NumberKey number(c.name.text);
        auto sync = [this, spin, number] {
            if (spin->value() != m_fields.number(number))
                spin->setValue(m_fields.number(number));
        };
        // Filled before valueChanged is connected, so that showing the initial value does not
        // write to the store.
        sync();
        connect(spin, &QSpinBox::valueChanged, this, [this, number](int v) { m_fields.setNumber(number, v); });
        m_fields.watch(key, spin, sync);
        takeWheelOnlyWithFocus(spin, this);
        widget = spin;
        break;
    }
    case Kind::Check: {
        auto *check = new QCheckBox(parent);
        const BoolKey on(c.name.text);
        check->setChecked(m_fields.isOn(on));
        connect(check, &QCheckBox::toggled, this, [this, on](bool checked) { m_fields.setOn(on, checked); });
        m_fields.watch(key, check, [this, check, on] { check->setChecked(m_fields.isOn(on)); });
        widget = check;
        break;
    }
    case Kind::Combo: {
        auto *combo = new FieldComboBox(parent);
        const QString items = str(c.items);
        if (!items.isEmpty())
            combo->addItems(items.split(u'\n'));
        auto sync = [this, combo, key] {
            const QString v = m_fields.textOf(key);
            if (combo->currentText() == v)
                return;
            // A combo box that is not editable ignores setCurrentText() for a text missing from
            // its list, so a stored value outside the list is added first.
            if (combo->findText(v) < 0)
                combo->addItem(v);
            combo->setCurrentText(v);
        };
        sync();
        connect(combo, &QComboBox::currentTextChanged, this,
                [this, key](const QString &t) { m_fields.setTextOf(key, t); });
        m_fields.watch(key, combo, sync);
        takeWheelOnlyWithFocus(combo, this);
        widget = combo;
        break;
    }
    case Kind::Button:
        widget = new QPushButton(parent);
        break;
    case Kind::Label:
    case Kind::CaptionLabel:
        widget = new QLabel(parent);
        widget->installEventFilter(this);
        break;
    default:
        widget = new QWidget(parent);
        break;
    }
    widget->setObjectName(key);
    return widget;
}

// Edits, spin boxes and combo boxes take only the tool tip here; the other kinds below also show
// the caption.
void MainWindow::bindTexts(const QString &name)
{
    QWidget *widget = m_components.value(name);
    if (!widget || !m_fields.has(name))
        return;
    widget->setToolTip(m_fields.hint(name));
    const QString caption = m_fields.caption(name);
    if (auto *button = qobject_cast<QPushButton *>(widget))
        button->setText(caption);
    else if (auto *check = qobject_cast<QCheckBox *>(widget))
        check->setText(caption);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(caption);
    else if (auto *box = qobject_cast<QGroupBox *>(widget))
        box->setTitle(caption);
    else if (auto *scroll = qobject_cast<QScrollArea *>(widget)) {
        // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
        // grandparent.
        if (auto *tabs =
                qobject_cast<QTabWidget *>(scroll->parentWidget() ? scroll->parentWidget()->parentWidget() : nullptr))
            tabs->setTabText(tabs->indexOf(scroll), caption);
    }
}

void MainWindow::install(const QString &name, QWidget *widget)
{
    QWidget *place = m_components.value(name);
    if (!place || !place->layout())
        return;
    place->layout()->addWidget(widget);
    place->show();
    // Expanding and MinimumExpanding carry this flag, Preferred and Fixed do not; a widget of
    // fixed height therefore leaves the page's spacer in place.
    if (widget->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag)
        giveHeightTo(place);
}

// Each call adds a connection, so binding a button twice runs both operations on a click.
// bindClick() and bindDropDown() replace the earlier operation instead.
void MainWindow::bindButton(const QString &name, std::function<void()> operation)
{
    if (auto *button = qobject_cast<QPushButton *>(m_components.value(name)))
        connect(button, &QPushButton::clicked, this, [operation = std::move(operation)] { operation(); });
}

void MainWindow::bindClick(const QString &name, std::function<void()> operation)
{
    QWidget *widget = m_components.value(name);
    if (!widget)
        return;
    widget->installEventFilter(this);
    m_clicks.insert(widget, std::move(operation));
}

void MainWindow::bindDropDown(const QString &name, std::function<void()> operation)
{
    // FieldComboBox declares no Q_OBJECT, so qobject_cast could not tell it from a plain
    // QComboBox.
    if (auto *combo = dynamic_cast<FieldComboBox *>(m_components.value(name)))
        combo->beforeDropDown = std::move(operation);
}

// Shows the field's current text as its tool tip in place of the hint. Since bindTexts() puts the
// hint back whenever the texts change, the text is set again on that signal as well as on a change
// of value.
void MainWindow::showTextAsHint(TextKey key)
{
    QWidget *field = m_components.value(key);
    if (!field)
        return;
    auto show = [this, field, key] { field->setToolTip(m_fields.text(key)); };
    m_fields.watch(key, field, show);
    // Connected after the window's own binding of the texts, so it runs after it.
    connect(&m_fields, &Fields::textsChanged, field, [show, key](const QString &changed) {
        if (changed == QLatin1String(key))
            show();
    });
    show();
}

// Selects the page and then every page around it, from the inside out, so a nested page really
// comes into sight. The climb ends when no enclosing scroll area is left above a page set.
void MainWindow::showPage(const QString &pageName)
{
    QWidget *page = m_components.value(pageName);
    while (page) {
        QWidget *stack = page->parentWidget();
        auto *tabs = qobject_cast<QTabWidget *>(stack ? stack->parentWidget() : nullptr);
        if (!tabs)
            break;
        tabs->setCurrentWidget(page);
        // Climb to the page that holds this page set.
        QWidget *up = tabs->parentWidget();
        while (up && !qobject_cast<QScrollArea *>(up))
            up = up->parentWidget();
        page = up;
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Emitted before the event is accepted, so directly connected slots run while the window is
    // still open. They cannot prevent the closing.
    emit closing();
    event->accept();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        // Ignored, the wheel goes on to the page's scroll area.
        auto *widget = qobject_cast<QWidget *>(watched);
        // Returning true keeps the box from changing its value, while ignore() lets Qt offer the
        // wheel to the parent; both are needed.
        if ((qobject_cast<QAbstractSpinBox *>(watched) || qobject_cast<QComboBox *>(watched)) && !widget->hasFocus()) {
            event->ignore();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        auto it = m_clicks.find(qobject_cast<QWidget *>(watched));
        if (it != m_clicks.end() && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Works on a copy, so the operation may rebind clicks and change the map while it
            // runs. The press then goes on to the widget as usual.
            auto operation = it.value();
            operation();
        }
    } else if (event->type() == QEvent::KeyPress) {
        const QVariant filter = watched->property(filterProperty);
        // Only edits given a filter in createField() have this property.
        if (filter.isValid()) {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (filterKey(InputFilter(filter.toInt()), key->key(), key->text())) {
            case KeyAction::Pass:
                break;
            case KeyAction::Drop:
                return true;
            case KeyAction::InsertSpace:
                if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
                    edit->insert(QStringLiteral(" "));
                    // insert() does not emit textEdited, so it is emitted by hand; otherwise the
                    // store would miss the space.
                    emit edit->textEdited(edit->text());
                }
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Each coordinate is taken only if it is above zero. With top 0 and left 200 the window moves to x
// = 200 and keeps its present y.
void MainWindow::placeFromSettings()
{
    const int top = m_fields.integer(key::WindowTop);
    const int left = m_fields.integer(key::WindowLeft);
    QPoint place = pos();
    if (top > 0)
        place.setY(top);
    if (left > 0)
        place.setX(left);
    move(place);
}

void MainWindow::storePlacement()
{
    // x() and y() include the window frame, as move() does, so storing and restoring does not
    // shift the window by the frame's size.
    m_fields.setText(key::WindowTop, QString::number(y()));
    m_fields.setText(key::WindowLeft, QString::number(x()));
}

} // namespace kadrel
