#pragma once
// The engine's own source element for a regular file: it reads the file as GStreamer's file
// source does (pulled from any place, or pushed), but each of its calls on the file (the open, the
// look at the file, each read) tells a hook of its owner's once it has answered, so that whoever
// waits for the file can tell a slow share, whose calls keep answering however long they take
// together, from one that stopped. GStreamer's file source makes several calls in a row without a
// sign (an open, two looks and a seek to the end each time it starts, and it starts for each
// question of how it may be read), each of which a slow share answers seconds late.
//
// As a share answers each call late, the source makes few: the file is opened and looked at
// once, its size and how it may be read are answered from what that look found, and a read
// stops at the file's end (one past it makes a share look at the file again). A file it cannot
// open or read is asked once each time the source is set going: GStreamer starts a source again
// (pushed) when starting it to be pulled failed, and that start fails alike, asking nothing.
#include <gst/gst.h>

#include <functional>
#include <string>

namespace media {

// Registers the source with GStreamer (once; GStreamer is initialised).
void RegisterFileSource();
// The URI that pipelines read the regular file at Path with through the source (a scheme of its
// own, which GStreamer's elements leave to it); "" when Path is no file name.
std::string FileSourceUri(const std::string& Path);
// Gives Source, when it is the engine's file source, the hook it calls on the thread of each of
// its calls on the file once that call has answered (the latest hook given counts); false for
// any other element.
bool SetFileSourceAnswers(GstElement* Source, std::function<void()> Answered);

}  // namespace media
