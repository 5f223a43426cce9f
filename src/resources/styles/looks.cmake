# The product looks that have sheets of their own, as in the resource names
# ":/styles/stylesheet-<look>-<white|black>.qss", and the accent pair of each light sheet.
set(SHEET_LOOKS normal vexa-zy kyralpro-zy talvek-zy olva-zy-dsp normal-quarnel)
# Looks whose light sheet is dark in appearance too.
set(SHEET_DARK_LOOKS normal-quarnel)

set(ACCENT0_RGB_normal "209, 221, 233")
set(ACCENT1_RGB_normal "235, 219, 196")
set(ACCENT_ALPHA_normal 216)
set(ACCENT0_RGB_vexa-zy "211, 209, 209")
set(ACCENT1_RGB_vexa-zy "139, 138, 140")
set(ACCENT_ALPHA_vexa-zy 255)
set(ACCENT0_RGB_kyralpro-zy "237, 244, 255")
set(ACCENT1_RGB_kyralpro-zy "205, 221, 247")
set(ACCENT_ALPHA_kyralpro-zy 216)
set(ACCENT0_RGB_talvek-zy "250, 242, 223")
set(ACCENT1_RGB_talvek-zy "213, 228, 165")
set(ACCENT_ALPHA_talvek-zy 216)
set(ACCENT0_RGB_olva-zy-dsp "243, 210, 141")
set(ACCENT1_RGB_olva-zy-dsp "247, 233, 183")
set(ACCENT_ALPHA_olva-zy-dsp 216)
# Every dark sheet, the sound card's included.
set(ACCENT0_RGB_dark "211, 209, 209")
set(ACCENT1_RGB_dark "139, 138, 140")
set(ACCENT_ALPHA_dark 255)
