#pragma once

// Readable names for the network exchange's component keys (FTP download and
// upload, dial-up, RSS). Frozen like every key of keys.h: they are the keys of
// "kadrel.cfg" and the widgets' object names.

#include "keys.h"

namespace kadrel::key {

// ---- Network exchange: FTP download and upload, dial-up, RSS
inline constexpr Key RssAddress = "SCEdit20";              // URL or file path of the feed
inline constexpr Key RssAtProgramStart = "SCCheckbox24";   // arm TimerRSS at program start
inline constexpr Key RssAutoUpdate = "SCCheckbox13";       // repeat the update on TimerRSS
inline constexpr Key RssIntervalMin = "SpinEdit3";         // TimerRSS interval, minutes
inline constexpr Key RssConnectButton = "SCButton12";      // "Подключить RSS-канал"
inline constexpr Key RssLoadButton = "SCButton82";         // "Загрузить RSS-контент в строку"
inline constexpr Key RssTimer = "TimerRSS";
// FTP download (tab "Прием").
inline constexpr Key FtpReceiveHost = "SCEdit4";
inline constexpr Key FtpReceivePort = "SCEdit8";           // decimal text
inline constexpr Key FtpReceiveUser = "SCEdit75";
inline constexpr Key FtpReceiveRemoteFolder = "SCEdit83";
inline constexpr Key FtpReceiveLocalFolder = "SCEdit84";
inline constexpr Key FtpReceivePermanentLink = "SCCheckbox12";
inline constexpr Key FtpAutoDownload = "SCCheckbox15";
inline constexpr Key FtpDownloadIntervalMin = "SpinEdit35";
inline constexpr Key FtpReceiveLinkMin = "SpinEdit41";     // hang-up after an automatic download, minutes
inline constexpr Key FtpDownloadButton = "SCButton61";
inline constexpr Key FtpReceiveConnectButton = "SCButton57";
inline constexpr Key FtpReceiveDisconnectButton = "SCButton58";
inline constexpr Key FtpLocalFolderButton = "SCButton79";
inline constexpr Key FtpReceiveInfoButton = "SCButton66";
inline constexpr Key FtpDownloadedList = "lbList";
inline constexpr Key FtpDownloadTimer = "Timer5";
inline constexpr Key FtpReceiveLinkTimer = "TimStFTP1";
// FTP upload (tab "Передача").
inline constexpr Key FtpSendHost = "SCEdit89";
inline constexpr Key FtpSendPort = "SCEdit90";             // decimal text
inline constexpr Key FtpSendUser = "SCEdit91";
inline constexpr Key FtpSendRemoteFolder = "SCEdit93";
inline constexpr Key FtpSendPermanentLink = "SCCheckbox16";
inline constexpr Key FtpAutoUpload = "SCCheckbox17";
inline constexpr Key FtpUploadIntervalMin = "SpinEdit38";
inline constexpr Key FtpSendLinkMin = "SpinEdit42";        // hang-up after an automatic upload, minutes
inline constexpr Key FtpPublishString = "SCCheckbox20";    // also send "run_string.htm"
inline constexpr Key FtpUploadButton = "SCButton62";
inline constexpr Key FtpSendConnectButton = "SCButton59";
inline constexpr Key FtpSendDisconnectButton = "SCButton60";
inline constexpr Key FtpAddFileButton = "SCButton106";
inline constexpr Key FtpSendInfoButton = "SCButton108";
inline constexpr Key FtpUploadList = "LBlist2";
inline constexpr Key FtpAddFileDialog = "OpenDialog6";
inline constexpr Key FtpUploadTimer = "Timer6";
inline constexpr Key FtpSendLinkTimer = "TimStFTP2";
// Dial-up entries of the two directions.
inline constexpr Key DialReceiveEntry = "SCEdit86";
inline constexpr Key DialSendEntry = "SCEdit95";
inline constexpr Key DialReceiveListButton = "SCButton68"; // "Выбрать соединение"
inline constexpr Key DialReceiveList = "ListBox2";
inline constexpr Key DialReceiveButton = "SCButton69";
inline constexpr Key HangUpReceiveButton = "SCButton70";
inline constexpr Key DialSendListButton = "SCButton71";
inline constexpr Key DialSendList = "ListBox3";
inline constexpr Key DialSendButton = "SCButton72";
inline constexpr Key HangUpSendButton = "SCButton73";
inline constexpr Key DialStatusLabel = "Label1";          // progress of the dialled connection

} // namespace kadrel::key
