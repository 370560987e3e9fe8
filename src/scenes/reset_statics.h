#pragma once
/// Puts the shop's scene hand-offs, the game's last class-wide fields, back to the values they
/// have when the process starts. Tests call it between cases; the game itself never does.
void ResetAllGameStatics();
