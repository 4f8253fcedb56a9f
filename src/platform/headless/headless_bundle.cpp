/*
 * Wires the headless devices into one platform table and prepares them from the options. The
 * constructor fills in pointers, snapshots and the yes/no answer; reading the input script and
 * creating the output files is left to Start, which can report a failure. The media devices share
 * one backend as their clock and one audio log.
 */
#include "platform/headless/headless_bundle.h"

namespace tsumugi {

HeadlessBundle::HeadlessBundle(const HeadlessOptions& options)
    : options_(options), host_(options.host) {
  // The assignments below come after this, so they win wherever both set a field.
  host_.HandOut(platform_);
  platform_.clock = &backend_;
  platform_.dialogs = &backend_;
  platform_.video = &backend_;
  platform_.events = &backend_;
  platform_.pointer = &backend_;
  platform_.midiOut = &midi_;
  platform_.midiTimer = &backend_.Timer();
  platform_.mpegVideo = &mp3_;
  platform_.cdAudio = &cd_;
  platform_.aviVideo = &movie_;
  platform_.wave = &wave_;
  platform_.volume = &audioLog_;
  // Headless runs are tests, which may well run side by side: no instance lock.
  for (const auto& shot : options_.snapshots) backend_.AddSnapshot(shot.time, shot.file);
  backend_.SetAnswer(options_.answerYes);
}

HeadlessBundle::~HeadlessBundle() = default;

bool HeadlessBundle::Start(std::string& error) {
  if (!options_.inputFile.empty() && !backend_.LoadInputScript(options_.inputFile, error)) {
    return false;
  }
  if (!options_.recordFile.empty()) {
    recordFile_.open(options_.recordFile, std::ios::binary);
    if (!recordFile_) {
      error = "cannot write the record file " + options_.recordFile;
      return false;
    }
    // Each line is flushed at once, so an abrupt end loses none that were already handed over.
    backend_.RecordTo([this](const std::string& line) { recordFile_ << line << std::flush; });
    platform_.recorder = &backend_;
  }
  if (!options_.midiLogFile.empty() && !midi_.OpenLogFile(options_.midiLogFile)) {
    error = "cannot write " + options_.midiLogFile;
    return false;
  }
  if (!options_.audioLogFile.empty() && !audioLog_.OpenFile(options_.audioLogFile)) {
    error = "cannot write " + options_.audioLogFile;
    return false;
  }
  return true;
}

bool HeadlessBundle::Seed(uint32_t& seed) const {
  if (!backend_.HasSeed()) return false;
  seed = backend_.Seed();
  return true;
}

}  // namespace tsumugi
