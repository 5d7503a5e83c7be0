/*
 * Answers the requests of the Flash page for addresses of the program's own scheme. The page text
 * is built in, and its script wraps the player, reads files by request and reports through the
 * console. A movie is first registered, which gives it a numbered address, and the page then asks
 * for that address. Other paths are looked up as plain file names in the player folder. The scheme
 * itself has to be registered with the engine before these addresses can work.
 */
#include "flash_scheme.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace kadrel {

Q_DECLARE_LOGGING_CATEGORY(webLog)

namespace {

// Both address builders put this host in, and a request for another host is denied.
const QString playerHost = QStringLiteral("player");

// The page of the Flash window. It reports to the program through console
// lines "kadrel-flash {json}": ready (with the page's number), loaded, failed and trace (the movie's
// trace() output, which the player logs at level info).
const char pageHtml[] = R"html(<!doctype html>
<html><head><meta charset="utf-8">
<style>html,body{margin:0;width:100%;height:100%;overflow:hidden;background:#000}
ruffle-player{display:block;width:100%;height:100%}</style>
<script>
"use strict";
window.kadrel = (function () {
  const log = console.log.bind(console);
  const state = { network: false, pending: false, player: null };
  const report = (kind, text) => log("kadrel-flash " + JSON.stringify({ kind: kind, text: String(text) }));
  const fail = (text) => { state.pending = false; report("failed", text); };
  const own = location.protocol;
  // This engine's fetch reads neither a scheme of the program's own nor, from
  // such a page, the network; a request does both.
  window.fetch = function (input, init) {
    const url = new URL(input instanceof Request ? input.url : String(input), location.href);
    if (url.protocol !== own && !state.network)
      return Promise.reject(new TypeError("network access is off: " + url.href));
    return new Promise((resolve, reject) => {
      const request = new XMLHttpRequest();
      request.open("GET", url.href);
      request.responseType = "arraybuffer";
      request.onload = () => request.status >= 400 ? reject(new TypeError("cannot read " + url.href))
        : resolve(new Response(request.response, { status: 200, headers: {
            "Content-Type": request.getResponseHeader("Content-Type") || "application/octet-stream" } }));
      request.onerror = () => reject(new TypeError("cannot read " + url.href));
      request.send();
    });
  };
  // The player styles its log lines with %c; the program reads them plain.
  const plain = (args) => {
    if (typeof args[0] !== "string" || !args[0].includes("%c"))
      return args.map(String).join(" ");
    const styles = (args[0].match(/%c/g) || []).length;
    return [args[0].replace(/%c/g, "")].concat(args.slice(1 + styles).map(String)).join(" ");
  };
  for (const level of ["debug", "log", "info", "warn", "error"]) {
    const original = console[level].bind(console);
    console[level] = (...args) => {
      const text = plain(args);
      const trace = /^INFO web\/src\/log_adapter\.rs:\d+ ([\s\S]*)$/.exec(text);
      if (trace)
        report("trace", trace[1]);
      else if (state.pending && /Asynchronous error occurred|Serious error/.test(text))
        fail(text);
      original(text);
    };
  }
  const clear = () => {
    state.pending = false;
    if (state.player) {
      state.player.remove();
      state.player = null;
    }
  };
  return {
    ready: () => report("ready", location.search.slice(1)),
    load: (url, network) => {
      clear();
      state.network = network;
      if (!window.RufflePlayer || !window.RufflePlayer.newest) {
        report("failed", "the player's files are missing");
        return;
      }
      const player = window.RufflePlayer.newest().createPlayer();
      state.player = player;
      state.pending = true;
      document.body.appendChild(player);
      player.addEventListener("loadedmetadata", () => {
        if (state.player === player && state.pending) {
          state.pending = false;
          report("loaded", url);
        }
      });
      player.ruffle().load({ url: url, allowNetworking: network ? "all" : "none",
                             openUrlMode: network ? "allow" : "deny" })
        .catch((error) => { if (state.player === player) fail(error); });
    },
    play: () => { if (state.player) state.player.ruffle().resume(); },
    pause: () => { if (state.player) state.player.ruffle().suspend(); },
    clear: clear,
  };
})();
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  autoplay: "on", unmuteOverlay: "hidden", splashScreen: false,
  contextMenu: "off", letterbox: "on", logLevel: "info", allowNetworking: "none", openUrlMode: "deny",
  upgradeToHttps: false, warnOnUnsupportedContent: false, showSwfDownload: false, allowScriptAccess: false,
};
</script>
<script src="ruffle.js"></script>
</head><body><script>kadrel.ready();</script></body></html>
)html";

// Player files are plain names inside the player folder.
const QRegularExpression playerFileName(QStringLiteral("^[A-Za-z0-9_.-]+$"));

// The ending is compared with case, so "A.JS" counts as plain bytes. Browsers compile WebAssembly
// while it streams in only when it is served as application/wasm.
QByteArray mimeTypeOf(const QString &name)
{
    if (name.endsWith(QLatin1String(".wasm")))
        return QByteArrayLiteral("application/wasm");
    if (name.endsWith(QLatin1String(".js")))
        return QByteArrayLiteral("text/javascript");
    if (name.endsWith(QLatin1String(".json")) || name.endsWith(QLatin1String(".map")))
        return QByteArrayLiteral("application/json");
    return QByteArrayLiteral("application/octet-stream");
}

} // namespace

FlashScheme::FlashScheme(QString playerFolder, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), m_playerFolder(std::move(playerFolder))
{
}

void FlashScheme::registerScheme()
{
    // For an unknown name the lookup gives a default scheme whose name is empty, so equal names
    // mean that ours is registered already and a second call does nothing.
    if (QWebEngineUrlScheme::schemeByName(name()).name() == name())
        return;
    QWebEngineUrlScheme scheme(name());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // SecureScheme makes the page a secure context, and CorsEnabled lets cross-origin requests be
    // made to the scheme.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl FlashScheme::pageUrl(int pageNumber)
{
    return QUrl(QStringLiteral("%1://%2/index.html?%3").arg(QString::fromLatin1(name()), playerHost).arg(pageNumber));
}

QUrl FlashScheme::serveMovie(const QString &path)
{
    // One movie is served at a time. After a second call the valid address is /movie/2.swf; a late
    // request for /movie/1.swf falls through to the player files, where the slash in "movie/1.swf"
    // fails the name pattern, and is answered as not found.
    m_moviePath = path;
    return QUrl(
        QStringLiteral("%1://%2/movie/%3.swf").arg(QString::fromLatin1(name()), playerHost).arg(++m_movieNumber));
}

void FlashScheme::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    // Only reading is offered, so other methods are denied before the path is looked at.
    if (job->requestMethod() != "GET" || url.host() != playerHost) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = url.path();
    if (path == QLatin1String("/index.html")) {
        // The job owns the buffer, which therefore lives as long as the engine may read from it
        // and goes away with the job.
        auto *page = new QBuffer(job);
        page->setData(pageHtml);
        job->reply(QByteArrayLiteral("text/html"), page);
        return;
    }
    QString file;
    QByteArray mimeType = QByteArrayLiteral("application/x-shockwave-flash");
    if (path == QStringLiteral("/movie/%1.swf").arg(m_movieNumber)) {
        file = m_moviePath;
        // A missing file has size 0 and passes this check, to be answered as not found further
        // down. A movie of exactly maxMovieBytes, 268435456 bytes, is still served.
        if (QFileInfo(file).size() > maxMovieBytes) {
            qCWarning(webLog).noquote() << "flash movie refused: larger than" << maxMovieBytes << "bytes:" << file;
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
    } else if (const QString name = path.mid(1); playerFileName.match(name).hasMatch()) {
        // The leading slash is gone from the name, so the folder has to end with its own
        // separator: "/ruffle.js" becomes the folder text followed directly by "ruffle.js". A name
        // like ".." fits the pattern but is a folder, which the isFile check below turns away.
        file = m_playerFolder + name;
        mimeType = mimeTypeOf(name);
    } else {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Owned by the job like the page buffer, so the early returns below need no cleanup of their
    // own.
    auto *device = new QFile(file, job);
    // The path is empty when /movie/0.swf is asked for before a movie was registered. Folders are
    // ruled out by isFile, and a file that cannot be opened gets the same answer as a missing one.
    if (file.isEmpty() || !QFileInfo(file).isFile() || !device->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    job->reply(mimeType, device);
}

} // namespace kadrel
