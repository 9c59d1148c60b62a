/* Dialog 105, the output-driver chooser "Driver Seletcion", and its controls. */
#ifndef VELMO_DRIVER_DIALOG_IDS_H
#define VELMO_DRIVER_DIALOG_IDS_H

#define IDD_DRIVER 105

#define IDC_DRIVER_OK 1
#define IDC_DRIVER_CANCEL 2
#define IDC_OUTPUT_TYPES 1000
#define IDC_DRIVERS 1001

#endif
