// The lcdui folder's part of the platform's registration.
#pragma once

// The font statics.
void registerLcduiLayer();
