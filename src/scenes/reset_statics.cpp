/*
 * Delegates to three classes, which reset their own class-wide fields in turn.
 */
#include "scenes/reset_statics.h"

#include "shop/roll_scene.h"
#include "shop/shop.h"
#include "shop/showcase.h"

void ResetAllGameStatics() {
    RollScene::ResetStateForTests();
    Shop::ResetStateForTests();
    Showcase::ResetStateForTests();
}
