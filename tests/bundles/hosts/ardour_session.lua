-- Drives a session in Ardour's headless Lua tool (ardourN-lua) for the host tests.
--
--   create DIR NAME LV2|VST3 ID FRAMES V1 V2 V3 V4 V5 [SWITCH OFF ON AT]
--     a new session at 48 kHz with one stereo track: "Vexo1 Test Signal" (tests/bundles/hosts),
--     then the plug-in (an LV2 by URI, a VST3 by name), its first five parameters set to V1..V5 in
--     the host's own units; the session range 0..FRAMES; saved as NAME, and as the snapshot "dry"
--     with the plug-in deactivated.
--   inspect DIR NAME [AT]
--     reopens the session, puts the playhead at the frame AT, and prints "value INDEX LABEL VALUE" for the plug-in's first five
--     parameters, as the host holds them.
-- Every failure prints a line starting "error:" and the tool exits with status 1.

local function fail (message)
	-- The tool's Lua has no os.exit: an error ends the script, and the tool with status 1.
	print ("error: " .. message)
	error (message, 0)
end

-- Waits until the condition holds, looking again every 10 ms for ten seconds at the most: the
-- step between two looks decides nothing, and a condition that never holds is a failure.
local function waitFor (what, condition)
	for _ = 1, 1000 do
		if condition () then
			return
		end
		ARDOUR.LuaAPI.usleep (10000)
	end
	fail ("gave up waiting for " .. what)
end

local function findPlugin (route)
	local i = 0
	while true do
		local proc = route:nth_plugin (i)
		if proc:isnil () then
			return nil
		end
		local kind = proc:to_insert ():type ()
		if kind == ARDOUR.PluginType.LV2 or kind == ARDOUR.PluginType.VST3 then
			return proc
		end
		i = i + 1
	end
end

local function printValues (proc)
	local plugin = proc:to_insert ():plugin (0)
	for which = 0, 4 do
		local value, ok = ARDOUR.LuaAPI.get_processor_param (proc, which, true)
		local index, _ = plugin:nth_parameter (which, true)
		print (string.format ("value %d %s %.9g", which, plugin:parameter_label (index), value))
	end
end

-- A parameter played from automation: a step to each value at its frame.
local function automate (proc, which, steps)
	local list, control, _ = ARDOUR.LuaAPI.plugin_automation (proc, which)
	if list:isnil () then
		fail ("parameter " .. which .. " cannot be automated")
	end
	for _, step in ipairs (steps) do
		if step[1] > 0 then
			control:add (Temporal.timepos_t (step[1] - 1), control:eval (Temporal.timepos_t (step[1] - 1)), false, false)
		end
		control:add (Temporal.timepos_t (step[1]), step[2], false, false)
	end
	local port, _ = proc:to_insert ():plugin (0):nth_parameter (which, true)
	proc:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, port), false)
		:set_automation_state (ARDOUR.AutoState.Play)
end

local command, dir, name = arg[1], arg[2], arg[3]

if command == "create" then
	local kind = ({ LV2 = ARDOUR.PluginType.LV2, VST3 = ARDOUR.PluginType.VST3 })[arg[4]]
	local id, frames = arg[5], tonumber (arg[6])
	if not kind or not frames then
		fail ("usage: create DIR NAME LV2|VST3 ID FRAMES V1 V2 V3 V4 V5")
	end
	if not create_session (dir, name, 48000) then
		fail ("cannot create the session " .. dir)
	end

	local track = Session:new_audio_track (2, 2, nil, 1, "Vexo1", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, true):front ()
	local signal = ARDOUR.LuaAPI.new_luaproc (Session, "Vexo1 Test Signal")
	if signal:isnil () then
		fail ("no \"Vexo1 Test Signal\" among the Lua scripts")
	end
	track:add_processor_by_index (signal, 0, nil, true)

	local proc = ARDOUR.LuaAPI.new_plugin (Session, id, kind, "")
	if proc:isnil () then
		fail ("the host does not find the " .. arg[4] .. " " .. id)
	end
	if track:add_processor_by_index (proc, 1, nil, true) ~= 0 then
		fail ("the plug-in does not fit the stereo track")
	end

	for which = 0, 4 do
		local value = tonumber (arg[7 + which])
		if not value or not ARDOUR.LuaAPI.set_processor_param (proc, which, value) then
			fail ("cannot set parameter " .. which)
		end
	end

	Session:set_session_extents (Temporal.timepos_t (0), Temporal.timepos_t (frames))

	-- The effect switched on at a known frame by its own switch (the LV2's "Enabled", the
	-- VST3's "Bypass"), automated, with the amount rising from 0 at the same frame: switched on,
	-- both start from a cleared engine at the amount they last ran with, so what follows is what
	-- the renderer makes of the same input from that frame (it too starts at amount 0 and sets
	-- the amount before the first block), however long the session ran before.
	local switch, off, on, at = tonumber (arg[12]), tonumber (arg[13]), tonumber (arg[14]), tonumber (arg[15])
	if switch then
		automate (proc, switch, { { 0, off }, { at, on } })
		automate (proc, 0, { { 0, 0 }, { at, tonumber (arg[7]) } })
		-- The values the plug-in holds before the automation first plays: its own at frame 0, so
		-- an export whose first cycle runs before the automation does still starts switched off.
		if not ARDOUR.LuaAPI.set_processor_param (proc, switch, off) or not ARDOUR.LuaAPI.set_processor_param (proc, 0, 0) then
			fail ("cannot set the automated parameters to their values at frame 0")
		end
	end

	-- Saved with the transport at the start, where it stands: the session holds the values as
	-- set, not what the automation gives wherever a roll would have stopped.
	printValues (proc)
	if Session:save_state ("", false, false, false, false, false) ~= 0 then
		fail ("cannot save the session")
	end
	proc:deactivate ()
	if Session:save_state ("dry", false, false, false, false, false) ~= 0 then
		fail ("cannot save the snapshot \"dry\"")
	end
	Session:close ()

elseif command == "inspect" then
	if not load_session (dir, name) then
		fail ("cannot open the session " .. dir)
	end
	local route = Session:route_by_name ("Vexo1")
	local proc = not route:isnil () and findPlugin (route) or nil
	if not proc then
		fail ("the reopened session has no plug-in on the track \"Vexo1\"")
	end
	print ("active " .. tostring (proc:active ()))
	-- Automated values are shown where the playhead is: at the given frame.
	local at = tonumber (arg[4])
	if at then
		Session:request_locate (at, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
		waitFor ("the playhead at " .. at, function () return Session:transport_sample () == at end)
		-- The automated amount shows its value at the playhead once the host has played it there.
		local _, amount, _ = ARDOUR.LuaAPI.plugin_automation (proc, 0)
		if not amount:isnil () then
			local expected = amount:eval (Temporal.timepos_t (at))
			waitFor ("the amount's automated value at " .. at, function ()
				local value, _ = ARDOUR.LuaAPI.get_processor_param (proc, 0, true)
				return math.abs (value - expected) <= 1e-6
			end)
		end
		print ("position " .. Session:transport_sample ())
	end
	printValues (proc)
	Session:close ()

else
	fail ("the first argument is create or inspect")
end
