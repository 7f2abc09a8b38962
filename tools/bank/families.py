"""The bank's families of sounds, in bank order. The first patch holds the
instrument's defaults."""

import basses
import bells
import drones
import keys
import leads
import pads
import percussion
import plucks
import sampler
import sequences

FAMILIES = [keys, basses, leads, pads, plucks, bells, sequences, percussion, drones, sampler]


def all_patches():
    return [patch for family in FAMILIES for patch in family.patches()]
