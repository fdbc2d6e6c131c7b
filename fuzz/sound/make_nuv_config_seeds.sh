#!/usr/bin/env bash
# Writes the seed inputs of fuzz_nuv_config: the module texts that the
# library's instance builds, and a few that reach every token kind and the
# keys of each class.
#   fuzz/sound/make_nuv_config_seeds.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../corpus/fuzz_nuv_config"
mkdir -p "$out"

seed() {  # name, text
  printf '%s' "$2" >"$out/$1"
}

seed core 'numGranularities=256'
seed buss 'numGranularities=2048 numBusses=2 '
seed synth 'numVoices=8 numVoiceSources=2 numVoiceEnvelopes=0 numVoiceFilters=0 numVoiceVolumes=2 numVoiceSends=2 '
seed pverb ' '
seed mixer 'numInputs=2'
seed master 'numBuffers=2'
seed instance 'numVoices=8 numReverbs=0'
seed tokens "a = 'quoted value', b=\"x;y\"; -.5=+3 word=- 12abc"
seed graph 'numGranularities=128 numChannels=2 numBusses=3 numInputs=3 numOutputs=2 numRacks=4 numJobs=3 bussBufferAlignSize=1 outputSampleSize=2'
