// The storage folder's part of the platform's registration.
#pragma once

// The archive-index statics and the string-literal pool loader.
void registerStorageLayer();
