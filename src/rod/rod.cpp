/*
 * Defines the rod's tap handler, whose body does nothing.
 */
#include "rod/rod.h"

void Rod::OnTap() {}
