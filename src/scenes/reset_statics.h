#pragma once
/// Puts every class-wide game field back to the value it has when the process starts.
/// Tests call it between cases; the game itself never does.
void ResetAllGameStatics();
