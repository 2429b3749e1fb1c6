/*
 * Deactivates the object it sits on, leaving it ready to reuse.
 */
#include "screens/CheckInternetControl.h"

#include "platform/GameObject.h"

void CheckInternetControl::PressCloseAlert() { gameObject().SetActive(false); }
