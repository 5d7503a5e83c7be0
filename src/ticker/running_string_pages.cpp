/*
 * Builds the operator's controls for the running string and keeps them in step with the string
 * block, the protocol log and the fields. Edits travel from a list through listEdited() into the
 * block, and the block's changed signal travels back through showBlock(); m_showingBlock breaks
 * that circle. Colour, font and file choices open a dialog without waiting for it, and its signal
 * later calls the method that hands the choice on. Field watchers then repaint the colour fields
 * and font samples. The constructor does the wiring, and applySettings() is a separate later step.
 */
#include "running_string_pages.h"

#include "app/file_dialog.h"
#include "app/line_list_edit.h"

#include "settings/keys.h"
#include "app/main_window.h"
#include "common/colour.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/guarded.h"
#include "common/notifier.h"
#include "ticker/accessory_controls.h"
#include "ticker/clock_routine.h"
#include "protocol_log.h"
#include "string_block.h"
#include "string_block_counts.h"
#include "tariff.h"
#include "ticker_engine.h"
#include "ticker_texts.h"
#include "ticker_font.h"
#include "ticker_window.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTextBlock>

namespace kadrel {

namespace {

const char *const unequalCountsMessage = text::UnequalLineCounts;
const char *const outlineLoadMessage = text::OutlineLoadWarning;

// Works on a copy of the widget's own palette, so the roles other than Base and Text keep their
// colours.
void showColours(QWidget *widget, const QColor &background, const QColor &text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, text);
    widget->setPalette(palette);
}

// Chooses by brightness, not by hue. qGray() weighs red, green and blue 11:16:5, so yellow (255,
// 255, 0) gives 215 and gets black text, while pure blue (0, 0, 255) gives 39 and gets white.
QColor readableOn(const QColor &background)
{
    return qGray(background.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

// The parts are moved into m_parts first, and the later initialisers read m_parts, not the emptied
// parameter. Members are initialised in the order of their declaration, so m_parts must stay
// declared above m_counts and m_accessories.
RunningStringPages::RunningStringPages(Context &context, RunningStringParts parts, QObject *parent)
    : QObject(parent), m_context(context), m_parts(std::move(parts)),
      m_counts(std::make_unique<StringBlockCounts>(m_parts.block, context.fields)),
      m_accessories(
          std::make_unique<AccessoryControls>(context, m_parts.mainWindow, m_parts.iconSlots, m_parts.clockRoutine))
{
    buildLists();
    buildProtocolList();
    bindOperations();
    bindFieldLooks();
}

// Defined here and not in the header, because the unique_ptr members need the complete types
// StringBlockCounts and AccessoryControls to delete them, and the header only declares those
// names.
RunningStringPages::~RunningStringPages() = default;

void RunningStringPages::applySettings()
{
    // Keeps a repeated call from wiring the warning twice. The flag is set before the accessories
    // run, so a call that ends there with an error can be made again without a second watch.
    if (!m_stopPointWatched) {
        m_stopPointWatched = true;
        tariff::watchStopPoint(m_context.fields, m_context.notifier, this);
    }
    m_accessories->applySettings();
}

// ---- The three lists, their counts and the loading bar

void RunningStringPages::buildLists()
{
    MainWindow &window = m_parts.mainWindow;
    Fields &fields = m_context.fields;

    // Index, tariff and text side by side, so line i of each stands on one row.
    m_listPanel = new QSplitter(Qt::Horizontal);
    m_listPanel->setObjectName(QStringLiteral("StringBlockLists"));
    const std::array<std::pair<List, ComponentKey>, 3> order{
        {{List::Index, key::IndexList}, {List::Tariff, key::TariffList}, {List::Text, key::TextList}}};
    // The array gives the order on screen, while m_lists is indexed by the enum: the text list
    // sits in slot 0 although it is the last of the three added to the splitter.
    for (const auto &[which, key] : order) {
        auto *edit = new QPlainTextEdit;
        edit->setObjectName(key.name());
        // A wrapped line would take up several rows and push the lines below it out of step with
        // the other two lists.
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setToolTip(fields.hint(key));
        m_lists[size_t(which)] = edit;
        m_listPanel->addWidget(edit);
        connect(edit, &QPlainTextEdit::textChanged, this, [this, which] { listEdited(which); });
    }
    // These numbers are positions in the splitter, not List values: position 2 is the text list,
    // which gets by far the largest share of the width.
    m_listPanel->setStretchFactor(0, 1);
    m_listPanel->setStretchFactor(1, 1);
    m_listPanel->setStretchFactor(2, 8);
    m_listPanel->setMinimumHeight(160);
    m_listPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding); // the lists take the page's height
    // The lists scroll together, line for line. A list that cannot scroll as
    // far stops at its end without holding the others back.
    for (QPlainTextEdit *edit : m_lists)
        connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            // Setting the other bars raises this signal again from inside the loop. With one list
            // moved to 40 and another ending at 25, the shorter one reports 25, and without this
            // check that report would pull all the lists back to 25.
            if (m_scrollingTogether)
                return;
            QScopedValueRollback guard(m_scrollingTogether, true);
            for (QPlainTextEdit *other : m_lists)
                other->verticalScrollBar()->setValue(value);
        });
    window.install(key::TextList, m_listPanel);

    setListFontName(fields.text(key::FontName));

    m_progress = new QProgressBar;
    m_progress->setObjectName(key::LoadProgressBar.name());
    // An empty bar needs a range that is not empty: QProgressBar shows a range of 0 to 0 as a
    // moving busy indicator.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(8);
    window.install(key::LoadProgressBar, m_progress);

    for (TextKey count : {key::TextLineCount, key::IndexLineCount, key::TariffLineCount}) {
        if (auto *edit = qobject_cast<QLineEdit *>(window.component(count)))
            edit->setReadOnly(true);
        window.bindClick(count, [this] { countMessage(); });
    }
    window.bindClick(key::LineCountLabel, [this] { countMessage(); });

    // The signals only tell of later changes, so the lines the block already holds are shown by
    // the direct call that follows.
    connect(&m_parts.block, &StringBlock::changed, this, &RunningStringPages::showBlock);
    connect(&m_parts.block, &StringBlock::loadProgress, this, &RunningStringPages::loadProgress);
    showBlock();
}

// Carries one list's whole text into the block. The other two lists are not touched, so the three
// may differ in length while the operator is typing.
void RunningStringPages::listEdited(List which)
{
    // showBlock() fills the lists one after another, and each filling raises textChanged. Passing
    // that on would write into the block while its lines are still being read out.
    if (m_showingBlock)
        return;
    const QStringList lines = linesOf(list(which)->toPlainText());
    StringBlock &block = m_parts.block;
    switch (which) {
    case List::Text:
        // QPlainTextEdit also reports textChanged when only the formatting changes. Comparing
        // first keeps such a signal, or a text that gives the same lines, from counting as an edit
        // of the block.
        if (lines != block.texts())
            block.setTexts(lines);
        break;
    case List::Index:
        if (lines != block.indexes())
            block.setIndexes(lines);
        break;
    case List::Tariff:
        if (lines != block.tariffs())
            block.setTariffs(lines);
        break;
    }
}

void RunningStringPages::showBlock()
{
    // Restores the earlier value on every way out of the method, so edits by the operator are
    // taken again even if an exception passes through.
    QScopedValueRollback guard(m_showingBlock, true);
    const StringBlock &block = m_parts.block;
    const std::array<std::pair<List, const QStringList *>, 3> lists{
        {{List::Text, &block.texts()}, {List::Index, &block.indexes()}, {List::Tariff, &block.tariffs()}}};
    for (const auto &[which, lines] : lists) {
        QPlainTextEdit *edit = list(which);
        // A list the operator is typing in already holds the block's lines: it is left alone.
        if (linesOf(edit->toPlainText()) != *lines)
            replaceKeepingCursor(edit, textOf(*lines));
    }
    // Lifts the freeze that loadProgress() puts on the panel at the start of a load. Until this
    // line runs the lists do not repaint, whatever they hold.
    m_listPanel->setUpdatesEnabled(true);
}

// A report with done at 0 marks the start of a load: it freezes the lists and sets the new range.
// Later reports only move the bar, so a load must begin with 0 for its total to take effect.
void RunningStringPages::loadProgress(int done, int total)
{
    if (done == 0) {
        // The lists stand still while a file is loaded; they show the new block at once.
        m_listPanel->setUpdatesEnabled(false);
        // A total of 0 becomes a range of 0 to 1, which keeps the bar from turning into a busy
        // indicator; a total of 200 gives 0 to 200.
        m_progress->setRange(0, std::max(1, total));
    }
    m_progress->setValue(done);
}

void RunningStringPages::setListFontName(const QString &fontName)
{
    // All three, so that their rows stay the same height and line i stays beside line i.
    for (QPlainTextEdit *edit : m_lists) {
        // Only the family changes. The point size and style chosen for the ticker are not taken
        // over, so a large ticker font does not enlarge the rows.
        QFont font = edit->font();
        font.setFamily(fontName);
        edit->setFont(font);
    }
}

// Shown at each click on a count or its label; the counts themselves are not compared here.
void RunningStringPages::countMessage()
{
    m_context.notifier.message(QString::fromUtf8(unequalCountsMessage));
}

// ---- The protocol list

void RunningStringPages::buildProtocolList()
{
    m_protocolList = new QListView;
    m_protocolList->setObjectName(key::ProtocolList.name());
    m_protocolList->setModel(&m_parts.protocolLog);
    // Lets the view measure one row and use its height for the others, which matters with up to
    // ProtocolLog::maxRows records.
    m_protocolList->setUniformItemSizes(true);
    m_protocolList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_protocolList->setToolTip(m_context.fields.hint(key::ProtocolList));
    m_protocolList->setMinimumHeight(100);
    // New records scroll into view unless the operator has scrolled up to read older ones.
    auto atBottom = std::make_shared<bool>(true);
    // The position has to be taken before the row goes in. A bar at 90 of 90 is at the bottom, but
    // after the insertion the maximum may be 91 and the same bar would look scrolled up. Both
    // handlers share the flag through the shared_ptr, which lives as long as the connections. A
    // list too short to scroll has 0 of 0 and counts as being at the bottom.
    connect(&m_parts.protocolLog, &QAbstractItemModel::rowsAboutToBeInserted, this, [this, atBottom] {
        const QScrollBar *bar = m_protocolList->verticalScrollBar();
        *atBottom = bar->value() == bar->maximum();
    });
    connect(&m_parts.protocolLog, &QAbstractItemModel::rowsInserted, this, [this, atBottom] {
        if (*atBottom)
            m_protocolList->scrollToBottom();
    });
    m_parts.mainWindow.install(key::ProtocolList, m_protocolList);
    m_context.fields.watch(key::ProtocolVisible, this, [this] { showProtocolList(); });
    showProtocolList();
}

void RunningStringPages::showProtocolList()
{
    if (QWidget *place = m_parts.mainWindow.component(key::ProtocolList))
        place->setVisible(m_context.fields.isOn(key::ProtocolVisible));
}

// ---- Buttons and clicks

void RunningStringPages::bindOperations()
{
    MainWindow &window = m_parts.mainWindow;
    window.bindButton(key::OpenStringButton, [this] { chooseStringFile(); });
    window.bindButton(key::SaveStringButton, [this] { SaveStrFile(); });
    window.bindButton(key::StartStringButton, [this] { startRunningString(); });
    window.bindButton(key::FontButton, [this] { chooseFont(); });
    window.bindButton(key::BackgroundButton, [this] { chooseBackgroundColour(); });
    window.bindButton(key::OutlineColourButton, [this] { chooseOutlineColour(); });
    window.bindClick(key::FontColour, [this] { chooseFontColour(); });
    window.bindClick(key::TemporaryColour, [this] { chooseTemporaryColour(); });
    window.bindClick(key::TemporaryFontName, [this] { chooseTemporaryFont(); });
    window.bindClick(key::TemporaryFontSizePt, [this] { chooseTemporaryFont(); });
    window.bindClick(key::ProtocolFolder, [this] { chooseProtocolFolder(); });

    // A click lands on the spin box's text part or on its arrows.
    if (auto *spin = qobject_cast<QSpinBox *>(window.component(key::OutlineWidthPx))) {
        // Stays null if the component is missing or is not a QSpinBox, and eventFilter() then
        // shows no message.
        m_outlineWidthField = spin;
        spin->installEventFilter(this);
        if (QLineEdit *text = spin->findChild<QLineEdit *>())
            text->installEventFilter(this);
    }
}

// Shows the warning without using up the click: the event goes on to the base class, so the spin
// box still reacts. The parent test catches the line edit inside the spin box, which receives its
// own mouse events. The type is tested first because the cast to QMouseEvent is valid only for
// mouse events.
bool RunningStringPages::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && m_outlineWidthField
        && (watched == m_outlineWidthField || watched->parent() == m_outlineWidthField)
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        m_context.notifier.message(QString::fromUtf8(outlineLoadMessage));
    return QObject::eventFilter(watched, event);
}

void RunningStringPages::guarded(const std::function<void()> &operation)
{
    // The qualified name is needed, since plain guarded would find this member function and not
    // the free one.
    kadrel::guarded(m_context.notifier, operation);
}

// Returns as soon as the dialog is open. The load happens later, in openStringFile(), when
// fileSelected arrives; a cancelled dialog does not send that signal and so changes nothing.
void RunningStringPages::chooseStringFile()
{
    Fields &fields = m_context.fields;
    const QString dialogName = key::OpenStringDialog;
    auto *dialog =
        createFileDialog(&m_parts.mainWindow, fields, dialogName, m_context.programFolder, DialogPurpose::Open);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) { openStringFile(path); });
    dialog->open();
}

// The path is stored before the load and stays in the field even if the load fails. An error
// handled by guarded() does not leave this method, so the counts and lists are refreshed either
// way, and showBlock() also unfreezes the panel if the load stopped halfway.
void RunningStringPages::openStringFile(const QString &path)
{
    m_context.fields.setText(key::StartStringFile, path);
    guarded([&] { m_parts.engine.LoadStrFile(path); });
    m_counts->show();
    showBlock();
}

// Only opens the dialog, despite sharing its name with the block's method; the writing is done by
// saveStringFile() once a name is chosen.
void RunningStringPages::SaveStrFile()
{
    Fields &fields = m_context.fields;
    const QString dialogName = key::SaveStringDialog;
    auto *dialog =
        createFileDialog(&m_parts.mainWindow, fields, dialogName, m_context.programFolder, DialogPurpose::Save);
    // The file is replaced without a question: a question would wait inside the dialog.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) { saveStringFile(path); });
    dialog->open();
}

void RunningStringPages::saveStringFile(const QString &path)
{
    // Writing and storing the path share one guard, so an error while writing skips the second
    // step and key::StartStringFile keeps its former value.
    guarded([&] {
        m_parts.block.SaveStrFile(path);
        // An empty block writes nothing; the start file then names the path only if a file is there.
        if (QFileInfo(path).isFile())
            m_context.fields.setText(key::StartStringFile, path);
    });
}

void RunningStringPages::startRunningString()
{
    guarded([this] {
        // The callback reads key::DispatcherOn when the engine calls it, not when the button is
        // pressed. The test of dispstart matters because calling an empty std::function throws. An
        // error from dispstart travels out through StartTicker() to the surrounding guard.
        m_parts.engine.StartTicker([this] {
            if (m_context.fields.isOn(key::DispatcherOn) && m_parts.dispstart)
                m_parts.dispstart();
        });
    });
}

// ---- Font and colour choices

void RunningStringPages::openColourDialog(const QString &objectName, const QColor &initial,
                                          std::function<void(const QColor &)> chosen)
{
    auto *dialog = new QColorDialog(initial, &m_parts.mainWindow);
    dialog->setObjectName(objectName);
    // The dialog outlives this method, because open() does not wait, so it cannot be a local
    // object; with this attribute it deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    // colorSelected is sent only when the operator accepts, not while colours are being tried out.
    // With this as the context object, the connection ends if the pages are destroyed first.
    connect(dialog, &QColorDialog::colorSelected, this, std::move(chosen));
    dialog->open();
}

void RunningStringPages::openFontDialog(const QString &objectName, const QFont &initial,
                                        std::function<void(const QFont &)> chosen)
{
    auto *dialog = new QFontDialog(initial, &m_parts.mainWindow);
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFontDialog::DontUseNativeDialog);
    connect(dialog, &QFontDialog::fontSelected, this, std::move(chosen));
    dialog->open();
}

void RunningStringPages::chooseFont()
{
    const Fields &fields = m_context.fields;
    // A size or style that is not a number: the dialog starts from the name alone.
    const QFont initial = tickerfont::baseFontIfValid(fields).value_or(QFont(fields.text(key::FontName)));
    openFontDialog(QStringLiteral("FontDialog1"), initial, [this](const QFont &font) {
        // The font dialog returns no colour, so the current one is read from the fields at the
        // moment of acceptance, with yellow standing in if the field holds no valid colour.
        fontChosen(font, tickerfont::baseColourIfValid(m_context.fields).value_or(Qt::yellow));
    });
}

// Shared by the font dialog and the font colour dialog, the latter passing the current font again.
// The engine confirms the choice before the clock routine is told of it.
void RunningStringPages::fontChosen(const QFont &font, const QColor &colour)
{
    m_parts.engine.confirmFontChoice(font, colour);
    setListFontName(font.family());
    m_parts.clockRoutine.fontChosen();
}

void RunningStringPages::chooseFontColour()
{
    // Not a number yet: the dialog starts from the default colour.
    const QColor initial = tickerfont::baseColourIfValid(m_context.fields).value_or(Qt::yellow);
    openColourDialog(QStringLiteral("FontColorDialog"), initial, [this](const QColor &colour) {
        // baseFont() returns a plain font and has no empty result as baseFontIfValid() has, so it
        // is called inside the guard, which reports an error and leaves the old choice in force.
        guarded([&] { fontChosen(tickerfont::baseFont(m_context.fields), colour); });
    });
}

void RunningStringPages::chooseBackgroundColour()
{
    const QColor initial = tickerfont::backgroundColourIfValid(m_context.fields).value_or(Qt::black);
    openColourDialog(QStringLiteral("ColorDialog1"), initial,
                     [this](const QColor &colour) { backgroundChosen(colour); });
}

// The engine confirms the colour first, and the window and the clock are told afterwards. Those
// two share one guard, so an error from the window also skips the clock font.
void RunningStringPages::backgroundChosen(const QColor &colour)
{
    m_parts.engine.confirmBackgroundChoice(colour);
    guarded([this] {
        m_parts.tickerWindow.backgroundChosen();
        m_parts.clockRoutine.applyClockFont();
    });
}

void RunningStringPages::chooseOutlineColour()
{
    const QColor initial = m_context.fields.colourIfValid(key::OutlineColour).value_or(Qt::black);
    openColourDialog(QStringLiteral("ColorDialog2"), initial,
                     [this](const QColor &colour) { outlineColourChosen(colour); });
}

void RunningStringPages::outlineColourChosen(const QColor &colour)
{
    m_parts.engine.confirmOutlineColourChoice(colour);
}

void RunningStringPages::chooseTemporaryColour()
{
    const QColor initial = tickerfont::temporaryColourIfValid(m_context.fields).value_or(Qt::black);
    openColourDialog(QStringLiteral("ColorDialog3"), initial,
                     [this](const QColor &colour) { temporaryColourChosen(colour); });
}

// Goes to the fields through tickerfont and not through the engine, unlike the base font,
// background and outline choices. The watchers set in bindFieldLooks() then refresh the field's
// look.
void RunningStringPages::temporaryColourChosen(const QColor &colour)
{
    tickerfont::confirmTemporaryColourChoice(m_context.fields, colour);
}

void RunningStringPages::chooseTemporaryFont()
{
    const Fields &fields = m_context.fields;
    // The size is raised to at least 1 because QFont does not accept point sizes of 0 or less: a
    // field of 0 opens the dialog at 1, a field of 24 at 24.
    QFont initial(fields.text(key::TemporaryFontName));
    // A size that is not a number: the dialog starts at its own size.
    if (const std::optional<int> size = fields.integerIfValid(key::TemporaryFontSizePt))
        initial.setPointSize(std::max(1, *size));
    openFontDialog(QStringLiteral("FontDialog2"), initial, [this](const QFont &font) { temporaryFontChosen(font); });
}

void RunningStringPages::temporaryFontChosen(const QFont &font)
{
    tickerfont::confirmTemporaryFontChoice(m_context.fields, font);
}

void RunningStringPages::chooseProtocolFolder()
{
    const QString current = m_context.fields.text(key::ProtocolFolder);
    // An empty field, a folder that no longer exists and a path that names a file all fail this
    // test, and the dialog then starts at the root.
    const QString start = !current.isEmpty() && QFileInfo(current).isDir() ? current : QStringLiteral("/");
    auto *dialog = new QFileDialog(&m_parts.mainWindow, m_context.fields.caption(key::ProtocolFolder), start);
    dialog->setObjectName(QStringLiteral("ProtocolFolderDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Takes effect only together with the Directory file mode set next; in that mode fileSelected
    // delivers the chosen folder.
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setFileMode(QFileDialog::Directory);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &folder) { protocolFolderChosen(folder); });
    dialog->open();
}

void RunningStringPages::protocolFolderChosen(const QString &folder)
{
    m_context.fields.setText(key::ProtocolFolder, folder);
}

// ---- How the fields look

void RunningStringPages::bindFieldLooks()
{
    // Each look is bound in two steps: a watch for later changes, and a direct call for what the
    // fields hold now.
    Fields &fields = m_context.fields;
    for (ColourKey key : {key::BackgroundColour, key::TemporaryColour, key::FontColour, key::OutlineColour}) {
        fields.watch(key, this, [this, key] { showColourField(key); });
        showColourField(key);
    }
    // The keys have different types, so they are brought to QString to stand in one list. The font
    // and background colours are also watched in the loop above, so a change to either repaints
    // both its own field and the sample.
    for (const QString &key : std::initializer_list<QString>{key::FontName, key::FontSizePt, key::FontStyle,
                                                             key::FontColour, key::BackgroundColour, key::FontSample})
        fields.watch(key, this, [this] { showFontSample(); });
    showFontSample();
    for (const QString &key : std::initializer_list<QString>{key::TemporaryFontName, key::TemporaryFontSizePt})
        fields.watch(key, this, [this] { showTemporaryFont(); });
    showTemporaryFont();
    for (TextKey key : {key::StartStringFile, key::FontStyleName})
        m_parts.mainWindow.showTextAsHint(key);
    // A language file sets hints anew; the lists keep theirs.
    connect(&fields, &Fields::textsChanged, this, [this](const QString &changed) {
        const std::array<std::pair<ComponentKey, QWidget *>, 3> hinted{{{key::IndexList, list(List::Index)},
                                                                        {key::TariffList, list(List::Tariff)},
                                                                        {key::ProtocolList, m_protocolList}}};
        // The signal names one changed key; a name that matches none of the three entries has no
        // effect here.
        for (const auto &[key, widget] : hinted)
            if (changed == QLatin1String(key))
                widget->setToolTip(m_context.fields.hint(changed));
    });
}

void RunningStringPages::showColourField(ColourKey key)
{
    QWidget *field = m_parts.mainWindow.component(key);
    if (!field)
        return;
    const Fields &fields = m_context.fields;
    // The background and temporary colours are read by the same tickerfont functions that preset
    // their dialogs, so the field and the dialog start from the same colour.
    const std::optional<QColor> colour = key == key::BackgroundColour  ? tickerfont::backgroundColourIfValid(fields)
                                         : key == key::TemporaryColour ? tickerfont::temporaryColourIfValid(fields)
                                                                       : fields.colourIfValid(key);
    // Text that is not a valid colour, such as a half-typed entry, puts the field back to its
    // inherited palette, so the last valid colour does not linger behind it.
    if (colour)
        showColours(field, *colour, readableOn(*colour));
    else
        field->setPalette(QPalette());
}

void RunningStringPages::showFontSample()
{
    QWidget *sample = m_parts.mainWindow.component(key::FontSample);
    if (!sample)
        return;
    const Fields &fields = m_context.fields;
    // The sample keeps its last look until the fields are numbers again.
    const std::optional<QFont> font = tickerfont::baseFontIfValid(fields);
    if (!font)
        return;
    // The font is set before the colours are checked, so it shows even if a colour is invalid. The
    // colours change only as a pair, which avoids new text on an old background.
    sample->setFont(*font);
    const std::optional<QColor> background = tickerfont::backgroundColourIfValid(fields);
    const std::optional<QColor> text = tickerfont::baseColourIfValid(fields);
    if (background && text)
        showColours(sample, *background, *text);
}

void RunningStringPages::showTemporaryFont()
{
    QWidget *field = m_parts.mainWindow.component(key::TemporaryFontName);
    if (!field)
        return;
    // Starts from the field's present font, so with an invalid size the last point size stays:
    // after 30, an entry of 3x changes nothing but the family. Valid sizes below 1 are shown as 1,
    // as in the font dialog.
    QFont font = field->font();
    font.setFamily(m_context.fields.text(key::TemporaryFontName));
    // A size that is not a number: the name alone is shown.
    if (const std::optional<int> size = m_context.fields.integerIfValid(key::TemporaryFontSizePt))
        font.setPointSize(std::max(1, *size));
    field->setFont(font);
}

} // namespace kadrel
