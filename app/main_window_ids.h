// Control and command ids of the main window, grouped as the form shows them.
#pragma once

enum MainWindowId : int {
  // Form labels and fields, in creation (tab) order.
  kIdArtistLabel = 1001, kIdArtist = 1002,
  kIdTitleLabel = 1003, kIdTitle = 1004,
  kIdAlbumLabel = 1005, kIdAlbum = 1006,
  kIdLabelLabel = 1007, kIdLabel = 1008,
  kIdProducerLabel = 1009, kIdProducer = 1010,
  kIdEngineerLabel = 1011, kIdEngineer = 1012,
  kIdMusicLabel = 1013, kIdMusic = 1014,
  kIdLyricsLabel = 1015, kIdLyrics = 1016,
  kIdPublisherLabel = 1017, kIdPublisher = 1018,
  kIdCopyrightLabel = 1019, kIdCopyright = 1020,
  kIdSongLengthLabel = 1021, kIdSongLength = 1022,
  kIdRecordDateLabel = 1023, kIdRecordDate = 1024,
  kIdStudioLabel = 1025, kIdStudio = 1026,
  kIdReleased = 1027, kIdReleaseDate = 1028,
  kIdDistributorLabel = 1029, kIdDistributor = 1030,
  kIdIsrcLabel = 1031, kIdIsrc = 1032,
  kIdAssign = 1033,
  kIdPrevIsrcLabel = 1034, kIdPrevIsrc = 1035,
  kIdRevisionLabel = 1036, kIdRevision = 1037,
  kIdNotesLabel = 1038, kIdNotes = 1039,
  kIdMicIcon = 1040, kIdNotice = 1041, kIdWebLink = 1042,
  kIdOrderArtist = 1043, kIdOrderSong = 1044, kIdOrderAlbum = 1045, kIdOrderIsrc = 1046,
  kIdNext = 1047, kIdPrev = 1048,

  // Menu items and accelerators.
  kCmdSave = 1049,  // bound to Ctrl+S; no command carries it out
  kCmdExport = 1050, kCmdExit = 1051, kCmdSetup = 1052,
  kCmdFind = 1053,  // bound to Ctrl+F; no command carries it out
  kCmdUpOne = 1054, kCmdBackOne = 1055, kCmdFirst = 1056, kCmdLast = 1057,
  kCmdFindArtist = 1058, kCmdFindSong = 1059, kCmdFindAlbum = 1060, kCmdFindIsrc = 1061,
  kCmdBackupRestore = 1062, kCmdPrint = 1063,
  kCmdAboutProgram = 1064, kCmdAboutDatabase = 1065, kCmdWebSite = 1066,
  kCmdNewRecord = 1067, kCmdDelRecord = 1068,
  kCmdCsvEditor = 1082,
};
