// The page around a browser build: a folder the browser keeps across reloads, new tabs, and the
// animation frame that drives the game.
#pragma once

#include <string>

namespace engine::web {

// Mounts `path` on the browser's IndexedDB and reads back what an earlier visit stored there. The page
// then calls the exported colossus_web_started(failed); until then nothing in the folder is there yet.
void mountLastingFolder(const std::string& path);
// Copies the lasting folder's files to IndexedDB; asked for while a copy runs, it runs once more after it.
void persist();
// Opens `url` in a new tab, with no hold on this page.
bool openTab(const std::string& url);
// Whether the page holds the game: hidden (another tab or app in front), or a phone held upright, where its
// notice asks to turn the phone.
bool pageHeld();
// How many times the page has been hidden: a tab hidden and shown again between two frames still counts.
int timesHidden();
// Whether the device has a touch screen (a phone or tablet): its on-screen controls show from the start.
bool hasTouchScreen();
// Runs `frame` at each animation frame from now on; returns to the caller at once.
void runFrames(void (*frame)(void*), void* arg);
// Module[name] = the parsed `json`, for the page and its tests to read.
void setPageValue(const char* name, const std::string& json);

} // namespace engine::web
