/* Resources other than the dialogs' controls. */
#ifndef VELMO_RESOURCE_IDS_H
#define VELMO_RESOURCE_IDS_H

#define IDI_VELMO 108
#define IDC_STATIC (-1)

#endif
