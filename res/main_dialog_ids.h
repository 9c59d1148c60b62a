/* Dialog 101, the main window "Velmo Amp", and its controls. */
#ifndef VELMO_MAIN_DIALOG_IDS_H
#define VELMO_MAIN_DIALOG_IDS_H

#define IDD_MAIN 101

#define IDC_PLAY 1 /* the dialog manager's OK: Enter acts as Play */
#define IDC_EXIT 2 /* the dialog manager's Cancel: Escape acts as Exit */
#define IDC_PLAYLIST 1000
#define IDC_VOLUME 1004
#define IDC_VOLUME_LABEL 1005
#define IDC_TIME 1006
#define IDC_POSITION 1007
#define IDC_STOP 1009
#define IDC_NEXT 1010
#define IDC_PREV 1011
#define IDC_ADD_FILE 1012
#define IDC_ADD_FOLDER 1013
#define IDC_SEARCH 1014
#define IDC_SAVE_PLAYLIST 1015
#define IDC_FILE_INFO 1016
#define IDC_SHORTCUTS_DISABLED 1017
#define IDC_REPEAT 1020
#define IDC_SHUFFLE 1021
#define IDC_CLEAR_LIST 1022
#define IDC_LOAD_PLAYLIST 1024

#endif
