/* Resource and control ids of the Cuboids options dialog, read by the resource script and the
   dialog code alike. */
#pragma once

/* Labels and group boxes the code never addresses. */
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_CUBOIDS_OPTIONS 101
#define IDC_RESET_DEFAULTS 102

/* Direction button icons, in button order: right, left, down, up, inward, outward. */
#define IDI_DIRECTION_RIGHT 103
#define IDI_DIRECTION_LEFT 104
#define IDI_DIRECTION_DOWN 105
#define IDI_DIRECTION_UP 106
#define IDI_DIRECTION_INWARD 107
#define IDI_DIRECTION_OUTWARD 108

/* Slider rows: each read-only number field precedes its slider. */
#define IDC_IMPACT_VALUE 1001
#define IDC_IMPACT_SLIDER 1002
#define IDC_GLOSS_VALUE 1003
#define IDC_GLOSS_SLIDER 1004
#define IDC_COLUMNS_VALUE 1005
#define IDC_COLUMNS_SLIDER 1006
#define IDC_ROWS_VALUE 1007
#define IDC_ROWS_SLIDER 1008
#define IDC_DURATION_VALUE 1009
#define IDC_DURATION_SLIDER 1010
#define IDC_ZMOVE_VALUE 1011
#define IDC_ZMOVE_SLIDER 1012

#define IDC_RANDOM_ROTATION 1022
#define IDC_FIXED_ROTATION 1023

/* "Rotation Pattern #0" to "#5": pattern n is button IDC_PATTERN_0 + n. */
#define IDC_PATTERN_0 1024
#define IDC_PATTERN_1 1025
#define IDC_PATTERN_2 1026
#define IDC_PATTERN_3 1027
#define IDC_PATTERN_4 1028
#define IDC_PATTERN_5 1029

#define IDC_PRESET_LIST 1030

/* Direction buttons: direction d (1 to 6) is button IDC_DIRECTION_DLR + d - 1, shown with
   icon IDI_DIRECTION_RIGHT + d - 1. */
#define IDC_DIRECTION_DLR 1032
#define IDC_DIRECTION_DRL 1033
#define IDC_DIRECTION_DTB 1034
#define IDC_DIRECTION_DBT 1035
#define IDC_DIRECTION_DIN 1036
#define IDC_DIRECTION_DOUT 1037
