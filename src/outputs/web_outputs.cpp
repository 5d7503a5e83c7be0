/*
 * Builds the site and Flash outputs over one shared WebPageHost and connects the buttons of their
 * settings pages to them. Each output drives its own window, and both windows get their browsers
 * from the host. The registry reaches the outputs by letter, while a button goes through bind(),
 * which runs its operation inside guarded(). The preview is a further view from the same host,
 * placed in the main window and made at the first press of its button.
 */
#include "web_outputs.h"

#include "app/file_dialog.h"
#include "app/main_window.h"
#include "settings/keys.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/guarded.h"
#include "common/notifier.h"
#include "flash_output.h"
#include "flash_window.h"
#include "output_table.h"
#include "output_texts.h"
#include "site_output.h"
#include "site_window.h"
#include "web_page_host.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QWebEngineView>

#include <algorithm>

namespace kadrel {

// Only declared here; the category is defined in web_page_host.cpp under the name "kadrel.web".
Q_DECLARE_LOGGING_CATEGORY(webLog)

namespace {

const QString webHelp = QStringLiteral("Интернет-сервис: вывод сайтов на экран TV в отдельном окне, по расписанию "
                                       "диспетчера (строки типа w) или вручную, с титрованием и автообновлением");

} // namespace

WebOutputs::WebOutputs(Context &context, MainWindow &mainWindow, OutputTable &outputs, const QString &playerFolder)
    : m_context(context), m_mainWindow(mainWindow), m_outputs(outputs),
      m_host(std::make_unique<WebPageHost>(playerFolder)), m_siteWindow(std::make_unique<SiteWindow>(context, *m_host)),
      m_site(std::make_unique<SiteOutput>(context.fields, *m_siteWindow)),
      m_flashWindow(std::make_unique<FlashWindow>(context, *m_host, playerFolder)),
      m_flash(std::make_unique<FlashOutput>(context, *m_flashWindow))
{
    // A missing player does not stop the set-up: "f" is registered and the Flash buttons are bound
    // before the check below, which only logs and tells the operator.
    m_outputs.registerOutput(u'w', m_site.get());
    m_outputs.registerOutput(u'f', m_flash.get());
    bindWebPage();
    bindFlashPage();
    if (!m_flashWindow->hasPlayer()) {
        qCWarning(webLog).noquote() << "no Flash player in" << playerFolder << ": the Flash window is absent";
        m_context.notifier.message(text::FlashPlayerMissing);
    }
}

WebOutputs::~WebOutputs()
{
    // The registry holds plain pointers, so both letters are cleared while the outputs still
    // exist; the members are destroyed only after this body.
    m_outputs.registerOutput(u'w', nullptr);
    m_outputs.registerOutput(u'f', nullptr);
    // The preview lives in the main window, which outlives the engine.
    delete m_preview;
}

QString WebOutputs::shippedPlayerFolder()
{
    // applicationDirPath() ends without a slash, so the literal brings both: "/opt/kadrel" gives
    // "/opt/kadrel/ruffle/", with the trailing separator the constructor asks for.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ruffle/");
}

void WebOutputs::bind(ComponentKey button, std::function<void()> operation)
{
    m_mainWindow.bindButton(button,
                            [this, operation = std::move(operation)] { guarded(m_context.notifier, operation); });
}

void WebOutputs::bindWebPage()
{
    bind(key::WebShowButton, [this] { m_site->startManual(); });
    bind(key::WebViewButton, [this] { m_site->startManual(); });
    bind(key::WebTestButton,
         [this] { m_site->startwww(QString::number(m_context.fields.number(key::WebTestNumber))); });
    bind(key::WebCloseButton, [this] { m_siteWindow->closeSite(); });
    bind(key::WebPreviewButton, [this] { preview(); });
    bind(key::WebHelpButton, [this] { m_context.notifier.message(webHelp); });
    // The preview stands beside the address and window fields, the page's whole height.
    m_mainWindow.placeBeside(key::WebPreview);
    // Each address field's hint shows its whole text.
    connect(&m_context.fields, &Fields::changed, this, [this](const QString &changed) {
        // The signal carries the name of whichever field changed, so it is compared with today's,
        // tomorrow's and the manual address; other fields keep their hints.
        const auto named = [&changed](TextKey address) { return changed == QLatin1String(address.name()); };
        if (std::ranges::any_of(key::WebTodayAddresses, named) || std::ranges::any_of(key::WebTomorrowAddresses, named)
            || named(key::WebManualAddress))
            m_context.fields.setHint(changed, m_context.fields.textOf(changed));
    });
}

void WebOutputs::preview()
{
    // The view is made once and kept, so the engine is not started for the preview before the
    // first press.
    if (!m_preview) {
        QWebEngineView *view = m_host->createView(nullptr, key::WebPreview);
        view->setMinimumHeight(300);
        view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_mainWindow.install(key::WebPreview, view);
        m_preview = view;
    }
    // Runs at each press, so an address edited since the last one is picked up.
    m_preview->load(SiteWindow::addressUrl(m_context.fields.text(key::WebManualAddress)));
}

void WebOutputs::bindFlashPage()
{
    bind(key::FlashChooseButton, [this] {
        QFileDialog *dialog = createFileDialog(&m_mainWindow, m_context.fields, key::FlashMovieDialog,
                                               m_context.programFolder, DialogPurpose::Open);
        // open() returns at once and the choice comes later through this signal; a cancelled
        // dialog sends none, and the field keeps its movie.
        connect(dialog, &QFileDialog::fileSelected, this,
                [this](const QString &path) { m_context.fields.setText(key::FlashManualMovie, path); });
        dialog->open();
    });
    // This button and the next start the same manual play and differ only in the order they pass.
    bind(key::FlashPlayButton, [this] { m_flash->manualPlay(FlashOutput::Order::MoveLast); });
    bind(key::FlashToolbarButton, [this] { m_flash->manualPlay(FlashOutput::Order::MoveFirst); });
    bind(key::FlashCloseButton, [this] { m_flash->flashStop(); });
}

} // namespace kadrel
