# fish completion for morvane

function __morvane_keys
    set -l token (commandline -ct)
    set -l prefix (string match -r '^.*\+' -- $token)
    for modifier in ctrl+ alt+ shift+ win+
        string match -qi -- "*$modifier*" $prefix; or echo $prefix$modifier
    end
    for key in F(seq 24) (string split ' ' a b c d e f g h i j k l m n o p q r s t u v w x y z) (seq 0 9) num(seq 0 9) \
            space enter return tab esc escape backspace bksp insert ins delete del home end pgup pageup \
            pgdn pagedown left up right down pause break print prtsc printscreen scrolllock numlock capslock apps menu
        echo $prefix$key
    end
end

# Folders, and the files that end in one of the suffixes given (mvs, sch...).
function __morvane_files
    set -l suffixes (string join '|' -- $argv)
    for path in (commandline -ct)*
        if test -d $path
            echo $path/
        else if string match -qir -- "\.($suffixes)\$" $path
            echo $path
        end
    end
end

complete -c morvane -f
complete -c morvane -n 'not __fish_seen_subcommand_from --check; and not string match -q -- "-*" (commandline -ct)' -k -a '(__morvane_files mvs)'
complete -c morvane -n '__fish_seen_subcommand_from --check' -k -a '(__morvane_files mvs)'
complete -c morvane -l play -x -k -a '(__morvane_files mvs)' -d 'Play a script'
complete -c morvane -l times -x -d 'Play N passes'
complete -c morvane -l repeat -d 'Play passes until stopped'
complete -c morvane -l every -x -d 'Play a pass every N seconds, minutes or hours (Ns, Nm, Nh)'
complete -c morvane -l gentle -d 'Pause 11 ms after every line'
complete -c morvane -l window -x -d 'Start in window mode on that window'
complete -c morvane -l stop-key -x -a '(__morvane_keys)' -d 'A global hotkey that stops the run'
complete -c morvane -l backend -x -a 'x11 wayland' -d 'The desktop to use'
complete -c morvane -l release -d 'At the stop, release the keys and buttons left down'
complete -c morvane -l dry-run -d 'Touch nothing: print each desktop call'
complete -c morvane -l screen -x -k -a '(__morvane_files bmp png)' -d 'The screen of a dry run'
complete -c morvane -l record -x -k -a '(__morvane_files mvs)' -d 'Record the mouse and keyboard into a script'
complete -c morvane -l moves -d 'Record mouse moves too'
complete -c morvane -l seconds -x -d 'Stop recording after N seconds'
complete -c morvane -l schedule -x -k -a '(__morvane_files sch)' -d 'Keep a schedule'
complete -c morvane -l check -d 'Check scripts without running them'
complete -c morvane -l desktop -d 'Say which desktop a run uses and what it can do'
complete -c morvane -s h -l help -d 'Print the options'
complete -c morvane -l version -d 'Print the version'
