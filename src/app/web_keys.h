#pragma once

// Readable names for the web window's and the Flash window's component keys.
// Frozen like every key of keys.h: they are the keys of "kadrel.cfg" and the
// widgets' object names.

#include "keys.h"

namespace kadrel::key {

// ---- Web window (page "WWW")
inline constexpr Key WebTodayAddressPrefix = "SCEdit1w";    // + address number "0".."9"
inline constexpr Key WebTomorrowAddressPrefix = "SCEdit2w"; // + address number; kept for the operator only
inline constexpr Key WebManualAddress = "SCEdit36";          // without the scheme
inline constexpr Key WebPanelHeightPx = "SCEdit74";          // height of each browser panel
inline constexpr Key WebCrawlOn = "SCCheckbox11";            // "Вкл. титрование "
inline constexpr Key WebCrawlSlowdown = "SpinEdit12";        // crawl tick = value × 50 ms; 0 stops the crawl
inline constexpr Key WebCrawlStepPx = "SpinEdit36";          // pixels per crawl tick
inline constexpr Key WebRefreshOn = "SCCheckBox10";          // "Автообновление каждые"
inline constexpr Key WebRefreshPeriodMin = "SpinEdit37";     // refresh period, minutes
inline constexpr Key WebTestNumber = "SpinEdit40";           // address number of the test button
inline constexpr Key WebShowButton = "SCButton11";           // main tool bar, "Подключить интернет ресурс"
inline constexpr Key WebViewButton = "SCButton64";           // "Просмотр"
inline constexpr Key WebCloseButton = "SCButton65";          // "Закрыть сайт"
inline constexpr Key WebPreviewButton = "SCButton15";        // "Предварительный просмотр"
inline constexpr Key WebTestButton = "SCButton80";           // "Тест-Просмотр"
inline constexpr Key WebHelpButton = "SCButton67";
inline constexpr Key WebPreview = "Wb2";                     // the settings page's own browser
inline constexpr Key CrawlTimer = "Timer4";
inline constexpr Key RefreshTimer = "InetTimer";

// ---- Flash window (page "Flash анимации")
inline constexpr Key FlashManualMovie = "SCEdit99";          // the movie of the manual starts
inline constexpr Key FlashChooseButton = "SCButton87";
inline constexpr Key FlashPlayButton = "SCButton86";         // manual play, window moved last
inline constexpr Key FlashCloseButton = "SCButton83";
inline constexpr Key FlashToolbarButton = "SCButton88";      // main tool bar; manual play, window moved first
inline constexpr Key FlashMovieDialog = "OpenDialog15";
inline constexpr Key FlashNetworkAllowed = "SCCheckbox31";   // a movie may reach the network

} // namespace kadrel::key
