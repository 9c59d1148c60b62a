/* Dialog 107, "Search", and its controls. */
#ifndef VELMO_SEARCH_DIALOG_IDS_H
#define VELMO_SEARCH_DIALOG_IDS_H

#define IDD_SEARCH 107

#define IDC_SEARCH_OK 1019
#define IDC_SEARCH_CANCEL 2
#define IDC_SEARCH_RESULTS 1000
#define IDC_SEARCH_TEXT 1018

#endif
