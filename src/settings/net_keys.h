#pragma once

// Readable names for the network exchange's component keys (FTP download and
// upload, dial-up, RSS). Frozen like every key of keys.h: they are the keys of
// "kadrel.cfg" and the widgets' object names.

#include "keys.h"

namespace kadrel::key {

// ---- Network exchange: FTP download and upload, dial-up, RSS
inline constexpr TextKey RssAddress{"SCEdit20"};              // URL or file path of the feed
inline constexpr BoolKey RssAtProgramStart{"SCCheckbox24"};   // arm TimerRSS at program start
inline constexpr BoolKey RssAutoUpdate{"SCCheckbox13"};       // repeat the update on TimerRSS
inline constexpr NumberKey RssIntervalMin{"SpinEdit3"};       // TimerRSS interval, minutes
inline constexpr ComponentKey RssConnectButton{"SCButton12"}; // "Подключить RSS-канал"
inline constexpr ComponentKey RssLoadButton{"SCButton82"};    // "Загрузить RSS-контент в строку"
inline constexpr ComponentKey RssTimer{"TimerRSS"};
// FTP download (tab "Прием").
inline constexpr TextKey FtpReceiveHost{"SCEdit4"};
inline constexpr IntKey FtpReceivePort{"SCEdit8"};
inline constexpr TextKey FtpReceiveUser{"SCEdit75"};
inline constexpr TextKey FtpReceiveRemoteFolder{"SCEdit83"};
inline constexpr TextKey FtpReceiveLocalFolder{"SCEdit84"};
inline constexpr BoolKey FtpReceivePermanentLink{"SCCheckbox12"};
inline constexpr BoolKey FtpReceivePassive{"SCCheckbox33"}; // "Пассивный режим": this side opens the data connections
inline constexpr BoolKey FtpAutoDownload{"SCCheckbox15"};
inline constexpr NumberKey FtpDownloadIntervalMin{"SpinEdit35"};
inline constexpr NumberKey FtpReceiveLinkMin{"SpinEdit41"}; // hang-up after an automatic download, minutes
inline constexpr NumberKey FtpMediaMaxMb{"SpinEdit57"};     // the largest media file a download takes, MB
inline constexpr ComponentKey FtpDownloadButton{"SCButton61"};
inline constexpr ComponentKey FtpReceiveConnectButton{"SCButton57"};
inline constexpr ComponentKey FtpReceiveDisconnectButton{"SCButton58"};
inline constexpr ComponentKey FtpLocalFolderButton{"SCButton79"};
inline constexpr ComponentKey FtpReceiveInfoButton{"SCButton66"};
inline constexpr ComponentKey FtpDownloadedList{"lbList"};
inline constexpr ComponentKey FtpDownloadTimer{"Timer5"};
inline constexpr ComponentKey FtpReceiveLinkTimer{"TimStFTP1"};
// FTP upload (tab "Передача").
inline constexpr TextKey FtpSendHost{"SCEdit89"};
inline constexpr IntKey FtpSendPort{"SCEdit90"};
inline constexpr TextKey FtpSendUser{"SCEdit91"};
inline constexpr TextKey FtpSendRemoteFolder{"SCEdit93"};
inline constexpr BoolKey FtpSendPermanentLink{"SCCheckbox16"};
inline constexpr BoolKey FtpSendPassive{"SCCheckbox34"}; // "Пассивный режим", also for the fleet
inline constexpr BoolKey FtpAutoUpload{"SCCheckbox17"};
inline constexpr NumberKey FtpUploadIntervalMin{"SpinEdit38"};
inline constexpr NumberKey FtpSendLinkMin{"SpinEdit42"};   // hang-up after an automatic upload, minutes
inline constexpr BoolKey FtpPublishString{"SCCheckbox20"}; // also send "run_string.htm"
inline constexpr ComponentKey FtpUploadButton{"SCButton62"};
inline constexpr ComponentKey FtpSendConnectButton{"SCButton59"};
inline constexpr ComponentKey FtpSendDisconnectButton{"SCButton60"};
inline constexpr ComponentKey FtpAddFileButton{"SCButton106"};
inline constexpr ComponentKey FtpSendInfoButton{"SCButton108"};
inline constexpr ComponentKey FtpUploadList{"LBlist2"};
inline constexpr ComponentKey FtpAddFileDialog{"OpenDialog6"};
inline constexpr ComponentKey FtpUploadTimer{"Timer6"};
inline constexpr ComponentKey FtpSendLinkTimer{"TimStFTP2"};
// The screen's state sent to the upload server (group "Состояние экрана" of the tab "Передача").
inline constexpr TextKey ScreenName{"SCEdit107"};          // empty: the host name
inline constexpr BoolKey SendScreenStatus{"SCCheckbox32"}; // "Отправлять состояние экрана"
inline constexpr NumberKey ScreenStatusPeriodMin{"SpinEdit58"}; // minutes between two sends
// Dial-up entries of the two directions.
inline constexpr TextKey DialReceiveEntry{"SCEdit86"};
inline constexpr TextKey DialSendEntry{"SCEdit95"};
inline constexpr ComponentKey DialReceiveListButton{"SCButton68"}; // "Выбрать соединение"
inline constexpr ComponentKey DialReceiveList{"ListBox2"};
inline constexpr ComponentKey DialReceiveButton{"SCButton69"};
inline constexpr ComponentKey HangUpReceiveButton{"SCButton70"};
inline constexpr ComponentKey DialSendListButton{"SCButton71"};
inline constexpr ComponentKey DialSendList{"ListBox3"};
inline constexpr ComponentKey DialSendButton{"SCButton72"};
inline constexpr ComponentKey HangUpSendButton{"SCButton73"};
inline constexpr ComponentKey DialStatusLabel{"Label1"}; // progress of the dialled connection

} // namespace kadrel::key
