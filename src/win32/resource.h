#pragma once
// Resource ids shared by tarvimo.rc and the code.
#define IDI_TARVIMO 1
