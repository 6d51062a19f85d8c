ardour {
	["type"]    = "dsp",
	name        = "Vexo1 Test Signal",
	category    = "Utility",
	license     = "MIT",
	author      = "KELMAR",
	description = [[Replaces its input with stereo white noise at -6 dBFS that is a function of the timeline position alone (silence while the transport stands), so that every export of a range carries the same samples.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

-- A well-mixed 32-bit hash (the finaliser of MurmurHash3): neighbouring frames are unrelated.
local function mix (x)
	x = x ~ (x >> 16)
	x = (x * 0x85EBCA6B) & 0xFFFFFFFF
	x = x ~ (x >> 13)
	x = (x * 0xC2B2AE35) & 0xFFFFFFFF
	x = x ~ (x >> 16)
	return x
end

function dsp_run (ins, outs, n_samples)
	local rolling = Session:transport_rolling ()
	local start = Session:transport_sample ()
	for c = 1, 2 do
		local out = outs[c]:array ()
		for i = 1, n_samples do
			if rolling then
				local frame = start + i - 1
				-- 24 bits of the hash, halved: every value is exact in a float.
				local bits = mix ((frame * 2 + (c - 1) + 0x9E3779B9) & 0xFFFFFFFF) >> 8
				out[i] = 0.5 * (bits / 8388608.0 - 1.0)
			else
				out[i] = 0
			end
		end
	end
end
