// PROVISIONAL (branch pkg only).
#pragma once
void registerGameLayer();
